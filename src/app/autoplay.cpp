#include "app/autoplay.hpp"

#include <string>

#include "flight/oyuncu.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/widgets.hpp"
#include "state/shared.hpp"

namespace app {

namespace {

constexpr float kTolerance = 0.2f;
// Seconds of a finished run with no retry button before a plain reload: the continue offer
// runs out 11 s after a death, the win opens the retry panel after 4 s.
constexpr double kRestartAfter = 15.0;

oyuncu* character(eng::World& world) {
  for (const auto& o : world.objects())
    if (o->active())
      if (auto* flight = o->find<oyuncu>()) return flight;
  return nullptr;
}

// The gun on screen: the play field names its guns gun1 … gun9.
const eng::Object* shown_gun(eng::World& world) {
  for (int n = 1; n <= 9; ++n)
    if (const eng::Object* gun = world.find("gun" + std::to_string(n), true)) return gun;
  return nullptr;
}

void hold_height(const oyuncu& flight, float target) {
  const eng::Rigidbody* body = flight.object().find<eng::Rigidbody>();
  if (!body) return;
  const float height = flight.object().position().y;
  // One push lifts about a tenth of the field: push when below and no longer rising fast.
  if (height < target - kTolerance && body->current_velocity().y < 1.0f) eng::input().tap();
}

}  // namespace

// Through the retry button once the retry panel offers it, else with a new load.
void Autoplay::next_run(eng::Engine& engine) {
  const double now = eng::clock().unscaled_time;
  if (over_since_ < 0 || now < over_since_) over_since_ = now;
  if (eng::Object* retry = engine.world().find("retrytuşu", true)) {
    if (auto* button = retry->find<eng::Button>()) eng::input().press(*button);
    over_since_ = -1;
  } else if (now - over_since_ > kRestartAfter) {
    engine.request_load("oyun");
    shared::kontrol::playerkont = true;  // as the retry button would
    over_since_ = -1;
  }
}

void Autoplay::play_one_frame(eng::Engine& engine) {
  if (engine.scene() != "oyun" || eng::input().held()) return;
  eng::World& world = engine.world();
  oyuncu* flight = character(world);
  // The retry panel keeps the live flag on while it shows: its button says the run is over.
  const bool over = !shared::kontrol::playerkont || shared::kontrol::oyunsonu || !flight ||
                    world.find("retrytuşu", true);
  if (over) return next_run(engine);
  over_since_ = -1;
  if (!flight->running()) return;  // paused
  const eng::Object* gun = shown_gun(world);
  hold_height(*flight, gun ? gun->position().y : 0.0f);
}

}  // namespace app
