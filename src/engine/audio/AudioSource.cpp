/*
 * Drives one OpenAL source for a component, creating it on demand. Clip, loop, pitch and volume
 * are kept in the component, so a new source can be set up from them after the output's generation
 * changes. Play, SetLoop, SetPitch and SetVolume go through Source() and may create one; the other
 * playback calls use only a source that already exists and is current. A position set while
 * nothing plays waits in pendingTime for the next Play.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

namespace Engine {

AudioSource::AudioSource() { Audio::Register(this); }

AudioSource::~AudioSource() {
    ReleaseSource();
    Audio::Unregister(this);
}

// Const because reading through it may still create the source; only the mutable handle and
// generation change. A source of an older generation is forgotten, not deleted.
unsigned AudioSource::Source() const {
    if (source != 0 && generation == Audio::Generation()) return source;
    source = 0;
    if (!Audio::EnsureOpen()) return 0;
    ALuint name = 0;
    alGenSources(1, &name);
    if (alGetError() != AL_NO_ERROR || name == 0) return 0;
    // Non-spatial: at the listener, no distance attenuation.
    alSourcei(name, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(name, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(name, AL_ROLLOFF_FACTOR, 0.0f);
    // Sends a stereo clip's channels straight to the matching outputs instead of through virtual
    // speakers.
    alSourcei(name, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    source = name;
    generation = Audio::Generation();
    // Brings in settings that were loaded from a template or changed while there was no source.
    ApplyAll(source);
    return source;
}

void AudioSource::ApplyAll(unsigned name) const {
    alSourcei(name, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(name, AL_PITCH, Pitch());
    alSourcef(name, AL_GAIN, Volume());
}

// std::clamp would let NaN through, hence the finite test. Infinity also gives 1, not MaxPitch.
float AudioSource::ClampPitch(float value) { return std::isfinite(value) ? std::clamp(value, MinPitch, MaxPitch) : 1.0f; }

float AudioSource::ClampVolume(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

void AudioSource::ReleaseSource() {
    if (source != 0 && generation == Audio::Generation() && Audio::IsOpen()) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    source = 0;
    generation = -1;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
    if (value == clip) return;
    if (source != 0 && generation == Audio::Generation()) {
        // The old buffer is detached before the clip is let go, because OpenAL refuses to delete a
        // buffer that a source still holds.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    clip = std::move(value);
    paused = false;
    pendingTime = 0.0f;
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (const unsigned s = Source()) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetPitch(float value) {
    pitch = ClampPitch(value);
    if (const unsigned s = Source()) alSourcef(s, AL_PITCH, pitch);
}

void AudioSource::SetVolume(float value) {
    volume = ClampVolume(value);
    if (const unsigned s = Source()) alSourcef(s, AL_GAIN, volume);
}

void AudioSource::Play() {
    paused = false;
    // The waiting position is used up even if there turns out to be no clip or no source to play.
    const float start = std::exchange(pendingTime, 0.0f);
    if (!clip) return;
    const unsigned s = Source();
    if (s == 0) return;
    Audio::Sync();
    const ALuint buffer = clip->Buffer();
    if (buffer == 0) return;
    // OpenAL accepts a new buffer only on a source that is neither playing nor paused. This also
    // makes Play restart a clip that is already playing.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    // Set while stopped, the offset takes effect as the source starts.
    if (start > 0.0f && start < clip->Length()) alSourcef(s, AL_SEC_OFFSET, start);
    alSourcePlay(s);
}

void AudioSource::Stop() {
    paused = false;
    pendingTime = 0.0f;
    if (source == 0 || generation != Audio::Generation()) return;
    Audio::Sync();
    alSourceStop(source);
}

void AudioSource::Pause() {
    if (!IsPlaying()) return;
    alSourcePause(source);
    paused = true;
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    if (source == 0 || generation != Audio::Generation()) return;
    Audio::Sync();
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // Asks OpenAL as well as the flag: alSourcePlay on a source that has stopped would start the
    // clip over instead of resuming it.
    if (state == AL_PAUSED) alSourcePlay(source);
}

bool AudioSource::IsPlaying() const {
    if (source == 0 || generation != Audio::Generation()) return false;
    Audio::Sync();
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float AudioSource::Time() const {
    if (source == 0 || generation != Audio::Generation()) return pendingTime;
    Audio::Sync();
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // When stopped, this reads back what SetTime stored, or 0 after Stop or Play.
    if (state != AL_PLAYING && state != AL_PAUSED) return pendingTime;
    ALfloat seconds = 0.0f;
    alGetSourcef(source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioSource::SetTime(float seconds) {
    const float clipLength = clip ? clip->Length() : 0.0f;
    // On a clip of 4 seconds, 9 becomes 4. If that ends up as the pending position, Play starts
    // from the beginning, as it takes only offsets below the length.
    seconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, clipLength) : 0.0f;
    if (source != 0 && generation == Audio::Generation()) {
        Audio::Sync();
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            alSourcef(source, AL_SEC_OFFSET, seconds);
            return;
        }
    }
    pendingTime = seconds;
}

// Enabling the component again does not resume the sound; that takes another Play.
void AudioSource::OnDisable() { Stop(); }

}  // namespace Engine
