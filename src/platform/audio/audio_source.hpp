#pragma once
#include <string>

#include "platform/core/component.hpp"

namespace eng {

// Plays one synthesised clip; play() starts it again from the beginning.
class AudioSource : public Behaviour<AudioSource> {
 public:
  std::string clip;
  bool play_on_start = false;
  static void describe(Fields<AudioSource>& f) {
    f("clip", &AudioSource::clip)("play_on_start", &AudioSource::play_on_start);
  }
  void start() override;
  void play();
  void stop();
  void detach() override;
};

// Plays `clip` on the voice of `owner` (restarting what that voice plays), as an audio source
// on its object would.
void play_clip(const Component& owner, const std::string& clip);

// The sound side of the engine: the window's mixer, or nothing in headless runs.
class Sound {
 public:
  virtual ~Sound() = default;
  virtual void play(std::uint64_t voice, const std::string& clip) = 0;
  virtual void stop(std::uint64_t voice) = 0;
  virtual void set_volume(float volume) = 0;
  // Paused sound keeps every voice where it was and goes on from there.
  virtual void set_paused(bool paused) = 0;
};

void set_sound(Sound* sound);
// What the running engine wants of the device (its volume and pause); a device set later is told.
void tell_sound(float volume, bool paused);

}  // namespace eng
