#pragma once
// The game as a web page (emscripten builds only): the browser runs the frame loop a pass before
// each repaint, a hidden or left page is a player stepping away, and tests can read a little of
// the state.
#include <memory>

namespace app {

class FrameLoop;

// Hands the loop to the browser, which keeps it for as long as the page is open; returns at once.
void run_in_page(std::unique_ptr<FrameLoop> loop);

}  // namespace app
