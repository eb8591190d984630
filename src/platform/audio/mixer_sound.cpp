/*
 * Hands itself to set_sound, which calls back at once into the finished mixer_.
 */
#include "platform/audio/mixer_sound.hpp"

#include <utility>

namespace eng {

MixerSound::MixerSound(std::vector<Clip> clips) : mixer_(std::move(clips)) {
  set_sound(this);
}

MixerSound::~MixerSound() {
  set_sound(nullptr);
}

}  // namespace eng
