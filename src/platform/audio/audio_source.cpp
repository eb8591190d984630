/*
 * Passes plays, stops, the global volume and the pause flag on to whichever Sound is set. Volume
 * and pause are kept here, so they can change while none is set, and set_sound applies them to the
 * next one. Plays are logged as events either way.
 */
#include "platform/audio/audio_source.hpp"

#include <algorithm>

#include "platform/core/object.hpp"
#include "platform/system/events.hpp"

namespace eng {

namespace {
Sound* sound = nullptr;
float global_volume = 1.0f;
bool paused = false;

// The index goes in the upper half and the generation in the lower: 1 and 2 give 0x100000002.
std::uint64_t voice_of(const Component& owner) {
  const Handle h = owner.handle();
  return (std::uint64_t{h.index} << 32) | h.generation;
}
}  // namespace

void set_sound(Sound* s) {
  sound = s;
  if (sound) {
    sound->set_volume(global_volume);
    sound->set_paused(paused);
  }
}

float volume() {
  return global_volume;
}

void set_volume(float v) {
  global_volume = std::clamp(v, 0.0f, 1.0f);
  if (sound) sound->set_volume(global_volume);
}

bool sound_paused() {
  return paused;
}

void set_sound_paused(bool p) {
  paused = p;
  if (sound) sound->set_paused(paused);
}

void AudioSource::start() {
  if (play_on_start) play();
}

void play_clip(const Component& owner, const std::string& clip) {
  events().add(EventKind::Sound, clip, owner.object().name());
  if (sound) sound->play(voice_of(owner), clip);
}

void AudioSource::play() {
  play_clip(*this, clip);
}

void AudioSource::stop() {
  if (sound) sound->stop(voice_of(*this));
}

void AudioSource::detach() {
  stop();
}

}  // namespace eng
