/*
 * Passes the plays and stops of audio sources to the current Sound, if one is set. The wanted
 * volume and pause stay in file-level variables, so a device that is set later starts with them.
 * Plays are recorded as events even without a device.
 */
#include "platform/audio/audio_source.hpp"

#include <algorithm>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/system/events.hpp"

namespace eng {

namespace {
Sound* sound = nullptr;
float global_volume = 1.0f;
bool paused = false;

// The index fills the upper 32 bits and the generation the lower: index 3, generation 2 gives
// 0x300000002.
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

void tell_sound(float volume, bool pause) {
  global_volume = volume;
  paused = pause;
  if (!sound) return;
  sound->set_volume(global_volume);
  sound->set_paused(paused);
}

void AudioSource::start() {
  if (play_on_start) play();
}

void play_clip(const Component& owner, const std::string& clip) {
  owner.object().world().events().add(EventKind::Sound, clip, owner.object().name());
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
