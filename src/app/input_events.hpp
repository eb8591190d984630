#pragma once
// What the player does to the window, handed to the engine: presses and releases of the mouse,
// a finger, Space and Esc; the window losing focus, hidden or shown again.
#include <SDL2/SDL.h>

namespace eng {
class Engine;
}

namespace app {

class GameEngine;
class Window;

// False for a request to quit.
bool apply_event(const SDL_Event& event, GameEngine& game, const Window& window);

// The player has stepped away (the game's reaction); `hidden`: nothing of the game can be seen,
// and it is held until it is shown again.
void step_away(eng::Engine& engine, bool hidden);
void shown_again(eng::Engine& engine);

}  // namespace app
