#include "bot/autoplay.hpp"

#include <string>

#include "bot/flight_plan.hpp"
#include "flight/oyuncu.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/widgets.hpp"
#include "state/game.hpp"
#include "state/shared.hpp"

namespace bot {

namespace {

constexpr int kFramesPerChoice = 3;
constexpr float kMargin = 0.15f;  // distance kept from a bullet beyond touching it
// A tap soon after another zeroes the speed the first one gave.
constexpr double kTapsApart = 0.12;
constexpr double kSteadyTaps = 0.22;  // the plain rhythm taps no faster
// Seconds of a finished run with no retry button before a plain reload: the continue offer
// runs out 11 s after a death, the win opens the retry panel after 4 s.
constexpr double kRestartAfter = 15.0;

oyuncu* character(eng::World& world) {
  for (const auto& o : world.objects())
    if (o->active())
      if (auto* flight = o->find<oyuncu>()) return flight;
  return nullptr;
}

// What the bot sees, found by the fixed collider tags: bullets, the gun on screen, the edges.
struct View {
  std::vector<Shot> shots;
  float gun_height = 0;
  float top = 5.0f, bottom = -5.0f;  // inner faces of the edges
};

View look(eng::World& world) {
  View view;
  for (const auto& o : world.objects()) {
    if (!o->active()) continue;
    const auto* collider = o->find<eng::Collider>();
    if (!collider) continue;
    const float half = collider->size.y / 2;
    if (collider->tag == "kursun") {
      if (const auto* body = o->find<eng::Rigidbody>())
        view.shots.push_back({o->position(), body->current_velocity(), collider->radius});
    } else if (collider->tag == "silah") {
      view.gun_height = o->position().y;
    } else if (collider->tag == "üstsınır") {
      view.top = o->position().y - half;
    } else if (collider->tag == "altsınır") {
      view.bottom = o->position().y + half;
    }
  }
  return view;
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

// Holds the gun's height, tapping early or late where a bullet would otherwise touch.
void Autoplay::fly(const oyuncu& flight, eng::World& world) {
  // Like a person it chooses 20 times a second, not in every frame.
  if (++frames_ % kFramesPerChoice != 0) return;
  const eng::Object& self = flight.object();
  const eng::Rigidbody* body = self.find<eng::Rigidbody>();
  const eng::Collider* collider = self.find<eng::Collider>();
  if (!body || !collider) return;
  const double now = eng::clock().unscaled_time;
  if (now < last_tap_) last_tap_ = -1;  // a restart set the clock back
  if (now - last_tap_ < kTapsApart) return;
  const View view = look(world);
  FlightPlanInput in;
  in.flight.position = self.position();
  in.flight.vertical_speed = body->current_velocity().y;
  in.flight.radius = collider->radius;
  in.flight.gravity = eng::Physics::kGravity * body->gravity_scale;
  in.flight.push = game::kFlapForce * eng::Physics::kStep / body->mass;
  in.flight.lowest = view.bottom + collider->radius;
  in.flight.highest = view.top - collider->radius;
  in.shots = view.shots;
  // Last frame's tap has zeroed the speed; its push comes with the next physics step.
  if (now - last_tap_ < 0.05 && in.flight.vertical_speed == 0.0f) in.taps.push_back(0.0);
  in.target = view.gun_height;
  in.margin = kMargin;
  // The plain rhythm while it is safe; a search for the safer choice only when it is not.
  in.next_choice = kFramesPerChoice * eng::clock().unscaled_delta;
  const bool steady =
      now - last_tap_ >= kSteadyTaps && in.taps.empty() && steady_tap(in.flight, in.target);
  const bool tap = steady_is_safe(in) ? steady : should_tap(in);
  if (!tap) return;
  eng::input().tap();
  last_tap_ = now;
}

void Autoplay::play_one_frame(eng::Engine& engine) {
  if (engine.scene() != "oyun" || eng::input().held()) return;
  if (engine.held_by(eng::Hold::first_tap)) return eng::input().tap();  // a run starts so
  eng::World& world = engine.world();
  oyuncu* flight = character(world);
  // The retry panel keeps the live flag on while it shows: its button says the run is over.
  const bool over = !shared::kontrol::playerkont || shared::kontrol::oyunsonu || !flight ||
                    world.find("retrytuşu", true);
  if (over) return next_run(engine);
  over_since_ = -1;
  if (!flight->running()) return;  // paused
  fly(*flight, world);
}

}  // namespace bot
