#pragma once
// The game as a web page (emscripten builds only): the browser calls the frames, a hidden or
// left page is treated as a player stepping away, and tests can read a little of the state.
#include <functional>

#include <glm/vec2.hpp>

namespace app {

class Game;

namespace browser {

// From now on the browser calls `frame` before each repaint; the caller returns at once and must
// keep everything `frame` uses alive. `output` is the drawing size in pixels.
void hand_over(Game& game, std::function<void()> frame, std::function<glm::vec2()> output);

}  // namespace browser
}  // namespace app
