#pragma once

namespace eng {
class Engine;
}

namespace app {

// The driver's bot: taps to hold the character at the height of the gun on screen.
void play_one_frame(eng::Engine& engine);

}  // namespace app
