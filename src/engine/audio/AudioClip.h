#pragma once
// Decoded sound: 16-bit samples kept in memory, uploaded to the output when first played.
// Loaded by path from WAV files (and anything else libsndfile reads) through Resources.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resource.h"

namespace Engine {

struct ResourceFile;

class AudioClip final : public Resource {
public:
    // Interleaved samples, `channels` (1 or 2) per frame.
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate);
    ~AudioClip() override;

    // Throws std::runtime_error naming the problem when the bytes are not sound.
    static std::shared_ptr<AudioClip> Decode(const ResourceFile& file);

    const char* TypeName() const override { return "AudioClip"; }
    // The file name without folder and extension.
    const std::string& Name() const { return name; }
    // Seconds.
    float Length() const;
    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }
    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    const std::vector<std::int16_t>& Samples() const { return samples; }

private:
    friend class Audio;
    friend class AudioSource;
    // The AL buffer on the current output, uploaded on first use; 0 when no output is open.
    unsigned Buffer();
    void ReleaseBuffer();

    std::string name;
    std::vector<std::int16_t> samples;
    int channels = 1;
    int sampleRate = 44100;
    unsigned buffer = 0;
    int generation = -1;
};

}  // namespace Engine
