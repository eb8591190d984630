#pragma once
// The program's one frame loop, as the window runs it and as the page runs it a pass in each of
// the browser's frames: start (in short steps), then frames (input, the engine's frame, the
// picture), then shut down.
#include <SDL2/SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/options.hpp"
#include "platform/audio/synth.hpp"
#include "platform/system/report.hpp"

namespace eng {
class MixerSound;
}

namespace app {

class GameEngine;
class Window;

class FrameLoop {
 public:
  // Start-up work a pass may do, in seconds; a step is never cut, so one pass does at least one.
  static constexpr double kAllAtOnce = 1e9;
  static constexpr double kPageSlice = 0.006;
  static constexpr double kPrepareSlice = 0.004;    // of a step making the first screen's pictures
  static constexpr std::size_t kClassesAStep = 24;  // component classes described in one step

  FrameLoop(Options options, const char* argv0, double start_slice);
  ~FrameLoop();
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  // One pass of the loop: start-up steps until the first screen can be drawn, then a frame and
  // what is left of the start-up in the rest of the slice; after the last frame, the shut-down.
  // False once the loop is over.
  bool pass();
  int exit_code() const { return exit_code_; }

  // Null until the start-up has made them.
  GameEngine* game() { return game_.get(); }
  const Window* window() const { return window_.get(); }
  unsigned long frames() const { return frames_; }

 private:
  using Step = std::function<bool()>;  // false: the start failed, and has said why
  void plan_start();
  void plan_window();

  bool run_steps(std::deque<Step>& steps, Uint64 began, double slice);
  Step until_done(std::deque<Step>& steps, std::function<bool()> more);
  void begin_play();
  void frame();
  void leave_to_host();
  void shut_down();

  Options options_;
  const char* argv0_;
  double start_slice_;
  bool spread_;
  std::deque<Step> first_screen_;  // before the first frame
  std::deque<Step> meanwhile_;     // between frames, once the first screen shows
  std::unique_ptr<GameEngine> game_;
  bool video_up_ = false;
  std::unique_ptr<Window> window_;
  std::unique_ptr<eng::ClipsInMaking> clips_;
  std::unique_ptr<eng::MixerSound> sound_;  // heard from the end of the frame it is made in
  eng::Reporter reporter_;
  Uint64 last_ = 0;
  bool running_ = true;
  bool waited_ = false;  // the last pass's frame left no time for a step of the start
  bool shut_ = false;
  int exit_code_ = 0;
  unsigned long frames_ = 0;
};

// The game in a resizable portrait window, at the display's refresh rate, until it is closed.
int run_window(const Options& options, const char* argv0);

}  // namespace app
