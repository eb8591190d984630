/*
 * Mixes up to 32 mono voices into stereo floats, usually from SDL's audio callback. Callers change
 * voices, target volume and pause under the device lock, which keeps the callback out meanwhile;
 * mixing then moves positions, fades and the ramped volume along. Playing on a busy voice turns
 * its old sound into a fading tail and starts the new one in the slot free_slot picks. The clips
 * and their index stay unchanged once the constructor has filled them, so play() can look up a
 * name before it locks.
 */
#include "platform/audio/mixer.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/host/host.hpp"

namespace eng {

namespace {

// Cutting a sound dead clicks; this long a fade does not, and is too short to hear as one.
constexpr int kFadeFrames = 256;
// About 0.0045 a frame: 5 ms are 220.5 frames, so going from 1 to 0.5 takes about 110.
constexpr float kVolumeStep = 1.0f / (0.005f * Mixer::kRate);  // full scale in 5 ms
constexpr std::size_t kChunkFrames = 256;

// Several slots may carry the same id, but release() leaves at most one of them owned; the others
// are tails.
struct Voice {
  bool active = false;
  bool owned = false;  // false once stopped or cut: the tail fades out on its own
  std::uint64_t id = 0;
  std::size_t clip = 0;
  std::size_t position = 0;
  std::uint64_t started = 0;
  int fade = -1;  // frames left of the fade-out; -1 while not fading
};

// Holds SDL's lock for a scope, so the callback cannot run during it. Device 0 means there is
// none, and then nothing is locked.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

void say_silent_once(const char* why) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "audio: no sound device (%s); the game runs silent\n", why);
}

// Maps each name to its place in the list; of two clips with one name the later wins. The rate
// must match because add_voice takes one sample per frame and does not resample.
std::map<std::string, std::size_t, std::less<>> index_clips(const std::vector<Clip>& clips) {
  std::map<std::string, std::size_t, std::less<>> index;
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].rate != Mixer::kRate)
      throw std::invalid_argument("Mixer: clip \"" + clips[i].name + "\" is at " +
                                  std::to_string(clips[i].rate) + " Hz; the mixer plays " +
                                  std::to_string(Mixer::kRate) + " Hz only");
    index[clips[i].name] = i;
  }
  return index;
}

}  // namespace

struct Mixer::State {
  std::vector<Clip> clips;
  std::map<std::string, std::size_t, std::less<>> by_name;
  bool subsystem = false;
  bool device_tried = false;
  SDL_AudioDeviceID device = 0;
  std::array<Voice, kVoices> voices;
  std::uint64_t plays = 0;
  float target_volume = 1;
  float volume = 1;    // on its way to target_volume
  bool mixed = false;  // until then a new volume holds from the first sample
  bool device_started = false;
  bool paused = false;

  void release(std::uint64_t id) {
    for (Voice& voice : voices) {
      // A tail is no longer owned, so a second stop does not start its fade again.
      if (!voice.active || !voice.owned || voice.id != id) continue;
      voice.owned = false;
      voice.fade = kFadeFrames;
    }
  }

  // A free slot, else a fading tail, else the oldest sound.
  Voice& free_slot() {
    // Pairs compare by kind first and by start second: a tail started 90th gives way before an
    // owned sound started 5th.
    const auto rank = [](const Voice& voice) {
      return std::pair{voice.active ? (voice.owned ? 2 : 1) : 0, voice.started};
    };
    return *std::min_element(voices.begin(), voices.end(),
                             [&](const Voice& a, const Voice& b) { return rank(a) < rank(b); });
  }

  void add_voice(Voice& voice, float* mono, std::size_t frames) const {
    const std::vector<float>& samples = clips[voice.clip].samples;
    const bool loop = clips[voice.clip].loop;
    // Ends the voice before the loop could read a first sample that does not exist.
    if (samples.empty()) voice.active = false;
    for (std::size_t i = 0; i < frames && voice.active; ++i) {
      float sample = samples[voice.position++];
      if (voice.fade >= 0) {
        // The factor runs from 256/256 down to 0/256, so the frame that ends the voice adds
        // silence.
        sample *= static_cast<float>(voice.fade) / kFadeFrames;
        if (voice.fade-- == 0) voice.active = false;
      }
      mono[i] += sample;
      if (voice.position == samples.size()) {
        voice.position = 0;  // a loop goes on with its first sample, no gap
        if (!loop) voice.active = false;
      }
    }
  }

  void mix_chunk(float* stereo, std::size_t frames) {
    const float target = paused ? 0.0f : target_volume;
    // A pause first ramps the volume down while voices still advance. From 0 on, this return skips
    // add_voice, so every position stands still until the pause ends.
    if (paused && volume == 0.0f) return std::fill(stereo, stereo + 2 * frames, 0.0f);
    std::array<float, kChunkFrames> mono{};
    for (Voice& voice : voices)
      if (voice.active) add_voice(voice, mono.data(), frames);
    for (std::size_t i = 0; i < frames; ++i) {
      // The last step is the exact remainder, so the volume lands on its target and the test for 0
      // above is met.
      volume += std::clamp(target - volume, -kVolumeStep, kVolumeStep);
      const float out = soft_clip(mono[i] * volume);
      stereo[2 * i] = out;
      stereo[2 * i + 1] = out;
    }
  }

  void mix(float* stereo, std::size_t frames) {
    mixed = true;
    // A request may be longer than the mono buffer: 600 frames are mixed as 256, 256 and 88.
    for (std::size_t done = 0; done < frames; done += kChunkFrames)
      mix_chunk(stereo + 2 * done, std::min(kChunkFrames, frames - done));
  }

  void open_device() {
    if (device_tried || !host::sound_allowed()) return;
    // Set only once the host allows sound, so earlier calls may try again; after a real attempt, a
    // failure is final.
    device_tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return say_silent_once(SDL_GetError());
    subsystem = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = host::sound_device_frames();
    want.callback = &Mixer::on_audio;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device really takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) return say_silent_once(SDL_GetError());
  }
};

Mixer::Mixer(std::vector<Clip> clips) : state_(std::make_unique<State>()) {
  // The index is built while the names are still in `clips`, and a wrong rate throws before any
  // device is opened.
  state_->by_name = index_clips(clips);
  state_->clips = std::move(clips);
  state_->open_device();
}

Mixer::~Mixer() {
  // Closing the device ends its callbacks, which use the state, before the state itself is freed.
  if (state_->device) SDL_CloseAudioDevice(state_->device);
  if (state_->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Mixer::on_audio(void* state, std::uint8_t* stream, int bytes) {
  // A stereo frame is 8 bytes, so 4096 bytes are 512 frames. SDL already holds the device lock
  // during the callback, so none is taken here.
  const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
  static_cast<State*>(state)->mix(reinterpret_cast<float*>(stream), frames);
}

void Mixer::start() {
  state_->open_device();
  if (!state_->device || state_->device_started) return;
  state_->device_started = true;
  SDL_PauseAudioDevice(state_->device, 0);
}

bool Mixer::has_device() const {
  return state_->device != 0;
}

bool Mixer::play(std::uint64_t voice, std::string_view clip) {
  const auto found = state_->by_name.find(clip);
  if (found == state_->by_name.end()) return false;
  DeviceLock lock(state_->device);
  // Released before a slot is chosen, so that with all slots busy the sound being cut counts as a
  // tail and can give way before sounds still owned.
  state_->release(voice);
  Voice& slot = state_->free_slot();
  slot = Voice{true, true, voice, found->second, 0, state_->plays++, -1};
  return true;
}

void Mixer::stop(std::uint64_t voice) {
  DeviceLock lock(state_->device);
  state_->release(voice);
}

bool Mixer::playing(std::uint64_t voice) const {
  DeviceLock lock(state_->device);
  return std::any_of(state_->voices.begin(), state_->voices.end(), [&](const Voice& slot) {
    return slot.active && slot.owned && slot.id == voice;
  });
}

void Mixer::set_volume(float volume) {
  if (std::isnan(volume)) throw std::invalid_argument("Mixer::set_volume: volume is not a number");
  DeviceLock lock(state_->device);
  state_->target_volume = std::clamp(volume, 0.0f, 1.0f);
  if (!state_->mixed) state_->volume = state_->target_volume;
}

float Mixer::volume() const {
  DeviceLock lock(state_->device);
  return state_->target_volume;
}

void Mixer::set_paused(bool paused) {
  DeviceLock lock(state_->device);
  state_->paused = paused;
}

bool Mixer::paused() const {
  DeviceLock lock(state_->device);
  return state_->paused;
}

void Mixer::mix(std::span<float> stereo) {
  DeviceLock lock(state_->device);
  state_->mix(stereo.data(), stereo.size() / 2);
}

}  // namespace eng
