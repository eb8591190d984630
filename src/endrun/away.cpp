#include "endrun/away.hpp"

#include <array>

#include "flight/oyuncu.hpp"
#include "platform/core/guard.hpp"
#include "platform/engine.hpp"
#include "platform/system/events.hpp"
#include "platform/system/game_hooks.hpp"
#include "platform/ui/widgets.hpp"
#include "score/earnings.hpp"
#include "state/shared.hpp"

namespace endrun {

namespace {

const eng::Object* flying_character(const eng::World& world) {
  for (const auto& o : world.objects())
    if (const oyuncu* flight = o->find<oyuncu>(); flight && flight->running()) return o.get();
  return nullptr;
}

// Flying, not paused, not dead, not won.
bool run_is_live(const eng::World& world) {
  if (!shared::kontrol::playerkont || shared::kontrol::oyunsonu) return false;
  return flying_character(world) != nullptr;
}

eng::Button* shown_button(const eng::World& world, const char* name) {
  eng::Object* holder = world.find(name, true);
  eng::Button* button = holder ? holder->find<eng::Button>() : nullptr;
  return button && button->running() ? button : nullptr;
}

}  // namespace

eng::Button* shown_pause_button(const eng::World& world) {
  return shown_button(world, "duraklat");
}

// What the back key closes before anything else, as a phone's back does: the open panel, by its
// own close button (the exit question by its "no", the pause menu by its cross).
constexpr std::array kPanelCloseButtons = {"hayırtuşu",    "rozetlerikapat", "hediyeyikapat",
                                           "dükkanıkapat", "ayarlarıkapat",  "kapattuşu"};

eng::Button* back_button(const eng::World& world) {
  for (const char* close : kPanelCloseButtons)
    if (eng::Button* button = shown_button(world, close)) return button;
  if (eng::Button* pause = shown_pause_button(world)) return pause;
  return shown_button(world, "çıkıştuşu");
}

void step_away(eng::Engine& engine) {
  if (engine.scene() == "oyun" && run_is_live(engine.world()))
    if (eng::Button* pause = shown_pause_button(engine.world()))
      eng::guarded(*pause, [pause] { pause->click(); });
  // Runs even when there was nothing to pause, as in the main menu. A StoreError is recorded as an
  // error event and goes no further, so the caller sees a normal return.
  try {
    engine.store().commit();
  } catch (const eng::StoreError& e) {
    eng::events().add(eng::EventKind::Error, e.what());
  }
}

void hand_over(eng::Engine& engine) {
  if (engine.scene() == "oyun") credit_unshown_result(engine.world());
  step_away(engine);
}

namespace {

// The window and the page reach the game's side of stepping away only through these.
[[maybe_unused]] const bool registered = [] {
  eng::GameHooks& hooks = eng::game_hooks();
  hooks.step_away = step_away;
  hooks.hand_over = hand_over;
  hooks.back_button = back_button;
  hooks.player = flying_character;
  return true;
}();

}  // namespace

}  // namespace endrun
