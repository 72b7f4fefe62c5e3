#pragma once
// The sound output shared by every AudioSource. Opening it never fails fatally:
//
//   Device   the system's default output. With no sound card and no sound server in sight, OpenAL
//            is started on its null driver (ALSOFT_DRIVERS=null) before it picks a backend; when the
//            default device still does not open, the engine falls back to the clocked output below
//            (it plays nowhere, like the null driver) and logs why.
//   Clocked  an OpenAL loopback device that the engine itself mixes, exactly as far as the frame
//            clock has advanced: playback follows the virtual clock of headless runs and tests, and
//            what was mixed can be captured and measured.
//
// Main thread only. The output opens itself (as Device) the first time a source needs it.

#include <string>
#include <vector>

namespace Engine {

class AudioSource;
class AudioClip;

class Audio {
public:
    enum class Output { Device, Clocked };

    // Closes whatever was open and opens `output`; true when that output (not a fallback) opened.
    static bool Open(Output output);
    // Stops every source and closes the output; sources and clips reattach on their next use.
    static void Close();
    static bool IsOpen();
    static Output CurrentOutput();
    static const std::string& DeviceName();
    // Samples per second of the clocked output (the device's own rate otherwise).
    static int SampleRate();

    // Re-applies the current output configuration, restarting the output: every source stops.
    static void ResetDevice();
    // While the application is paused (its window lost the focus) the device mixes nothing and
    // every source keeps its place; the clocked output needs nothing, as the frame clock stops.
    static void SetPaused(bool paused);
    static bool Paused();

    // Clocked output only: mixes what is due up to the frame clock. Sources call it before they
    // report their state, so a query always sees playback up to "now".
    static void Sync();
    // Clocked output only: from now on every mixed sample (mono, full scale ±1) is also kept.
    static void StartCapture();
    // The samples kept since StartCapture; capturing stops.
    static std::vector<float> TakeCapture();

private:
    friend class AudioSource;
    friend class AudioClip;
    static bool EnsureOpen();
    // A number that changes whenever the output is opened or closed; AL names of another
    // generation are gone.
    static int Generation();
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
    static void Register(AudioClip* clip);
    static void Unregister(AudioClip* clip);
};

}  // namespace Engine
