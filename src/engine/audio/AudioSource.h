#pragma once
// Plays one clip at a time, non-spatial: the game works out distance levels itself.

#include <memory>

#include "engine/core/Component.h"

namespace Engine {

class AudioClip;

class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return clip; }
    // Stops playback when the clip changes.
    void SetClip(std::shared_ptr<AudioClip> value);

    bool Loop() const { return loop; }
    void SetLoop(bool value);
    // Playback speed factor, clamped to [MinPitch, MaxPitch].
    float Pitch() const { return ClampPitch(pitch); }
    void SetPitch(float value);
    // Linear gain, clamped to [0, 1].
    float Volume() const { return ClampVolume(volume); }
    void SetVolume(float value);

    // Starts the clip from the beginning, or from the position set while stopped.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // False while paused, and once a one-shot clip has played to its end.
    bool IsPlaying() const;
    // Play position in seconds; 0 when stopped.
    float Time() const;
    void SetTime(float seconds);

    void OnDisable() override;

    static constexpr float MinPitch = 0.01f;
    static constexpr float MaxPitch = 3.0f;

    // Designer settings; a template's pitch and volume are clamped like the setters' values.
    template <class Archive> void Fields(Archive& ar) {
        ar("clip", clip);
        ar("loop", loop);
        ar("pitch", pitch);
        ar("volume", volume);
    }

private:
    friend class Audio;
    // The AL source on the current output, created on first use; 0 when there is none.
    unsigned Source() const;
    void ReleaseSource();
    void ApplyAll(unsigned source) const;
    static float ClampPitch(float value);
    static float ClampVolume(float value);

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float pitch = 1.0f;
    float volume = 1.0f;
    float pendingTime = 0.0f;  // applied by the next Play
    bool paused = false;
    mutable unsigned source = 0;
    mutable int generation = -1;
};

}  // namespace Engine
