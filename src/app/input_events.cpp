#include "app/input_events.hpp"

#include <glm/vec2.hpp>

#include "app/game_engine.hpp"
#include "app/window.hpp"
#include "platform/ads/ad_card.hpp"
#include "platform/ads/simulated.hpp"
#include "platform/api.hpp"
#include "platform/input/input.hpp"
#include "platform/system/game_hooks.hpp"
#include "platform/ui/layout.hpp"

namespace app {

namespace {

// Where Space presses: off every button, so it only ever flies.
constexpr glm::vec2 kOffEveryButton{-1.0f, -1.0f};

bool under_advertisement(GameEngine& game) {
  return game.engine().held_by(eng::Hold::advertisement);
}

// While an advertisement covers the screen, presses are its own; releases reach the game too,
// so that no press stays held.
void press_at(GameEngine& game, glm::vec2 at) {
  if (!under_advertisement(game)) eng::input().pointer_down(at);
}
void release_at(GameEngine& game, const Window& window, glm::vec2 at) {
  if (eng::SimulatedAds* simulated = game.simulation())
    eng::release_on_ad(*simulated, at, window.output());
  eng::input().pointer_up(at);
}

// Esc is a finger on the game's back button: a panel over it keeps it.
void press_back(GameEngine& game, const Window& window) {
  const eng::World& world = game.engine().world();
  const auto& back_button = eng::game_hooks().back_button;
  if (eng::Button* back = back_button ? back_button(world) : nullptr)
    if (!under_advertisement(game) && eng::press_on(world, *back, window.output()).button == back)
      eng::input().press(*back);
}

void apply_mouse(const SDL_MouseButtonEvent& e, GameEngine& game, const Window& window) {
  // Touches arrive on their own; SDL's mouse copies of them would press twice.
  if (e.button != SDL_BUTTON_LEFT || e.which == SDL_TOUCH_MOUSEID) return;
  if (e.type == SDL_MOUSEBUTTONDOWN)
    press_at(game, window.to_output(e.x, e.y));
  else
    release_at(game, window, window.to_output(e.x, e.y));
}

glm::vec2 finger_at(const SDL_TouchFingerEvent& e, const Window& window) {
  return glm::vec2(e.x, e.y) * window.output();
}

void apply_window(const SDL_WindowEvent& e, GameEngine& game) {
  const bool hidden = e.event == SDL_WINDOWEVENT_MINIMIZED || e.event == SDL_WINDOWEVENT_HIDDEN;
  // Focus lost, minimised, or a browser tab hidden: the player has stepped away.
  if (hidden || e.event == SDL_WINDOWEVENT_FOCUS_LOST) step_away(game.engine(), hidden);
  if (e.event == SDL_WINDOWEVENT_RESTORED || e.event == SDL_WINDOWEVENT_SHOWN)
    shown_again(game.engine());
}

}  // namespace

void step_away(eng::Engine& engine, bool hidden) {
  if (const auto& hook = eng::game_hooks().step_away) hook(engine);
  if (hidden) engine.hold(eng::Hold::hidden);
}

void shown_again(eng::Engine& engine) {
  engine.release(eng::Hold::hidden);
}

bool apply_event(const SDL_Event& e, GameEngine& game, const Window& window) {
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      apply_mouse(e.button, game, window);
      break;
    case SDL_FINGERDOWN:
      press_at(game, finger_at(e.tfinger, window));
      break;
    case SDL_FINGERUP:
      release_at(game, window, finger_at(e.tfinger, window));
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_SPACE && !e.key.repeat) press_at(game, kOffEveryButton);
      if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) press_back(game, window);
      break;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_SPACE) release_at(game, window, kOffEveryButton);
      break;
    case SDL_WINDOWEVENT:
      apply_window(e.window, game);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      step_away(game.engine(), true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      shown_again(game.engine());
      break;
    default:
      break;
  }
  return true;
}

}  // namespace app
