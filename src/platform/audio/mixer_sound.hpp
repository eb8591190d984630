#pragma once
// The window's sound: the audio sources' plays and the global volume, heard through the mixer.
#include <filesystem>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/audio/mixer.hpp"

namespace eng {

// Becomes the engine's sound while it lives; the global volume carries over into it.
class MixerSound : public Sound {
 public:
  explicit MixerSound(std::vector<Clip> clips);
  ~MixerSound() override;
  MixerSound(const MixerSound&) = delete;
  MixerSound& operator=(const MixerSound&) = delete;

  void play(std::uint64_t voice, const std::string& clip) override { mixer_.play(voice, clip); }
  void stop(std::uint64_t voice) override { mixer_.stop(voice); }
  void set_volume(float volume) override { mixer_.set_volume(volume); }
  void set_paused(bool paused) override { mixer_.set_paused(paused); }
  Mixer& mixer() { return mixer_; }

 private:
  Mixer mixer_;
};

}  // namespace eng
