#include "app/autoplay.hpp"

#include "flight/oyuncu.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"

namespace app {

namespace {

constexpr float kTolerance = 0.25f;

oyuncu* character(eng::Engine& engine) {
  for (const auto& o : engine.world().objects())
    if (o->active())
      if (auto* flight = o->find<oyuncu>(); flight && flight->running()) return flight;
  return nullptr;
}

}  // namespace

void play_one_frame(eng::Engine& engine) {
  oyuncu* flight = character(engine);
  if (!flight || eng::input().held()) return;
  const eng::Rigidbody* body = flight->object().find<eng::Rigidbody>();
  if (!body) return;
  const float target = 0.0f;
  const float height = flight->object().position().y;
  // Tap when below the target and no longer rising fast: one push lifts about a tenth of the field.
  if (height < target - kTolerance && body->current_velocity().y < 1.0f) eng::input().tap();
}

}  // namespace app
