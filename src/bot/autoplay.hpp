#pragma once

namespace eng {
class Engine;
class World;
}  // namespace eng
class oyuncu;

namespace bot {

// The driver's bot: taps to hold the character at the height of the gun on screen, dodging the
// bullets coming at it, and starts the next run when one is over. It never presses other buttons.
class Autoplay {
 public:
  void play_one_frame(eng::Engine& engine);

 private:
  void next_run(eng::Engine& engine);
  void fly(const oyuncu& flight, eng::World& world);
  double over_since_ = -1;  // unscaled time at which the run was seen over
  double last_tap_ = -1;    // unscaled time of the last tap
  unsigned frames_ = 0;
};

}  // namespace bot
