#pragma once
// A small mixer of our own on SDL's audio callback: no threads of its own, so it also runs in the
// browser, where SDL calls it from the page's audio loop.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/synth.hpp"

namespace eng {

class Mixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr std::size_t kVoices = 32;  // past this, the oldest sound makes room

  // Opens the default audio device, held until start(), so that a stored volume can apply before
  // the first sample. Without one the mixer runs silent and says so once on stderr; every call
  // still works. Every clip must be at kRate (std::invalid_argument).
  explicit Mixer(std::vector<Clip> clips);
  // The device begins to play; later calls do nothing. In the browser the device opens here, once
  // the player has touched the page: until then each call looks again.
  void start();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  bool has_device() const;

  // Starts `clip` on `voice` (an audio source's id). A voice plays one clip at a time, so playing
  // again restarts it; the sound it cuts fades out in a few ms. Unknown clips are ignored (false).
  bool play(std::uint64_t voice, std::string_view clip);
  void stop(std::uint64_t voice);
  bool playing(std::uint64_t voice) const;

  // Global volume 0..1 (clamped) on every voice; 0 is muted. Changes ramp over a few ms, except
  // before the first sample is mixed.
  void set_volume(float volume);
  float volume() const;
  // Paused, the sound fades out as a volume change does and then every voice stands still.
  void set_paused(bool paused);
  bool paused() const;

  // Mixes the next frames into interleaved stereo; the device's callback calls this. Without a
  // device nothing advances on its own: a headless run or a test pulls sound here.
  void mix(std::span<float> stereo);

 private:
  struct State;
  static void on_audio(void* state, std::uint8_t* stream, int bytes);

  std::unique_ptr<State> state_;
};

}  // namespace eng
