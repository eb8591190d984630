#include "flight/oyuncu.hpp"

#include "platform/api.hpp"
#include "platform/input/input.hpp"
#include "state/game.hpp"

SUZUL_COMPONENT(oyuncu);

void oyuncu::start() {
  fizik = object().find<eng::Rigidbody>();
}

void oyuncu::update() {
  if (!eng::pointer_went_down()) return;
  // Zeroing first makes every push lift the same height, however fast the fall was.
  fizik->set_velocity({0.0f, 0.0f});
  fizik->add_force({0.0f, game::kFlapForce});
  if (eng::AudioSource* flap = kanat.get()) flap->play();
}
