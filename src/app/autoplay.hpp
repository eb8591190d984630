#pragma once

namespace eng {
class Engine;
}

namespace app {

// The driver's bot: taps to hold the character at the height of the gun on screen, and starts
// the next run when one is over. It never presses other buttons.
class Autoplay {
 public:
  void play_one_frame(eng::Engine& engine);

 private:
  void next_run(eng::Engine& engine);
  double over_since_ = -1;  // unscaled time at which the run was seen over
};

}  // namespace app
