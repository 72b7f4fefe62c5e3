/*
 * Turns a resource's bytes into 16-bit samples and hands them to OpenAL when a source first needs
 * them. Decode runs libsndfile over the in-memory bytes through the small callbacks below, checks
 * the format, reads the frames and builds the clip. The samples stay in the clip for its whole
 * life, so Buffer can upload them again whenever the output's generation has changed. The buffer
 * id and its generation belong together: an id counts only while its generation equals
 * Audio::Generation().
 */
#include "engine/audio/AudioClip.h"

#include <AL/al.h>
#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Engine {
namespace {

// libsndfile reads the resource's bytes from memory.
struct MemoryFile {
    const std::string* bytes = nullptr;
    sf_count_t position = 0;
};

sf_count_t FileLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); }

// Moves the read position, counted from the start, the current position or the end. A target equal
// to the size is allowed, as that is the end of the data; one outside the bytes returns -1 and
// leaves the position as it was.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target += f->position;
    if (whence == SEEK_END) target += size;
    if (target < 0 || target > size) return -1;
    return f->position = target;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
    // Near the end fewer bytes are given than asked for: with 100 bytes, position 90 and count 20,
    // n is 10. At the end n is 0.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - f->position));
    std::memcpy(out, f->bytes->data() + f->position, static_cast<std::size_t>(n));
    f->position += n;
    return n;
}

// Fills the write slot of SF_VIRTUAL_IO; Decode opens for reading only.
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Goes from the highest byte down, so the bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
    // The unsigned char cast keeps bytes above 127 from being sign-extended. The caller must make
    // sure that four bytes exist at the position.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// For a wave file whose sound data runs past the end of the file (a copy or download cut short),
// the bytes its header gives the data and the bytes there are; nothing for any other file. The
// decoder plays what is there without a word, so the game says so.
std::optional<std::pair<std::uint64_t, std::uint64_t>> CutShortWaveData(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return std::nullopt;
    // Walks the chunks after the 12-byte header; the condition guarantees a whole 8-byte chunk
    // header to read. With a data chunk at 36 in a file of 1000 bytes, 956 bytes are there, so a
    // declared 2000 gives the pair (2000, 956).
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint64_t declared = LittleEndian32(bytes, at + 4);
        const std::uint64_t there = bytes.size() - (at + 8);
        if (bytes.compare(at, 4, "data") == 0) {
            if (declared > there) return std::pair(declared, there);
            return std::nullopt;
        }
        if (declared > there) return std::nullopt;  // another chunk cut short: no data chunk follows
        // A chunk declaring 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + static_cast<std::size_t>(declared) + (declared & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate)
    : name(std::move(name)), samples(std::move(samples)), channels(channels), sampleRate(sampleRate) {
    Audio::Register(this);
}

AudioClip::~AudioClip() {
    ReleaseBuffer();
    Audio::Unregister(this);
}

std::shared_ptr<AudioClip> AudioClip::Decode(const ResourceFile& file) {
    // Only points at the resource's bytes, so both must outlive the libsndfile handle. The closer
    // is declared later and therefore closes the handle before this goes away.
    MemoryFile memory{&file.bytes, 0};
    SF_VIRTUAL_IO io{&FileLength, &Seek, &Read, &Write, &Tell};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!sound) throw std::runtime_error(std::string("not a sound file (") + sf_strerror(nullptr) + ")");
    // Closes the handle on each way out, including the throws below.
    struct Closer {
        SNDFILE* s;
        ~Closer() { sf_close(s); }
    } closer{sound};
    if (info.channels < 1 || info.channels > 2)
        throw std::runtime_error("has " + std::to_string(info.channels) + " channels; 1 or 2 expected");
    if (info.samplerate < 1000 || info.samplerate > 192000)
        throw std::runtime_error("has a sample rate of " + std::to_string(info.samplerate) + " Hz");
    if (info.frames <= 0) throw std::runtime_error("holds no samples");
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t frames = sf_readf_short(sound, samples.data(), info.frames);
    if (frames <= 0) throw std::runtime_error("cannot be decoded (" + std::string(sf_strerror(sound)) + ")");
    // The vector was sized from the frame count in the header; this trims it to what was really
    // decoded, so no silent tail is left and Length() is right.
    samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(info.channels));
    if (const auto cut = CutShortWaveData(file.bytes)) {
        Log::Warning("Sound " + file.file + ": cut short, its sound data holds " + std::to_string(cut->second) +
                     " of the " + std::to_string(cut->first) + " bytes its header gives; it plays the " +
                     std::to_string(frames) + " frames there are");
    }
    const std::string name = std::filesystem::path(file.path).filename().string();
    return std::make_shared<AudioClip>(name, std::move(samples), info.channels, info.samplerate);
}

float AudioClip::Length() const {
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(Frames()) / sampleRate) : 0.0f;
}

unsigned AudioClip::Buffer() {
    if (!Audio::EnsureOpen()) return 0;
    // An id from an earlier generation is dropped without deleting it, and the samples are
    // uploaded again.
    if (buffer != 0 && generation == Audio::Generation()) return buffer;
    buffer = 0;
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR || name == 0) return 0;
    alBufferData(name, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        // A failed upload leaves the clip without a buffer, so the next call tries again from the
        // start.
        alDeleteBuffers(1, &name);
        return 0;
    }
    buffer = name;
    generation = Audio::Generation();
    return buffer;
}

void AudioClip::ReleaseBuffer() {
    // An id from another generation must not be deleted here, since the same number could name a
    // different buffer on the current output.
    if (buffer != 0 && generation == Audio::Generation() && Audio::IsOpen()) alDeleteBuffers(1, &buffer);
    buffer = 0;
    generation = -1;
}

}  // namespace Engine
