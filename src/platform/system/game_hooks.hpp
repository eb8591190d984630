#pragma once
// What the window and the page ask of the game without knowing it: the game fills these in once
// at start-up (a static registration, as its component classes register), the app calls them.
// An empty hook does nothing.
#include <functional>

namespace eng {

class Button;
class Engine;
class Object;
class World;

struct GameHooks {
  // The player has stepped away: the window lost focus or was hidden, the page was left.
  std::function<void(Engine&)> step_away;
  // Another tab took the page's game over: this one steps away for good.
  std::function<void(Engine&)> hand_over;
  // The button Esc presses as a finger would, while it is shown.
  std::function<Button*(const World&)> back_button;
  // The object the player flies while a run is on, for the page's read-out.
  std::function<const Object*(const World&)> player;
};

GameHooks& game_hooks();

}  // namespace eng
