#pragma once
// The primary pointer (mouse button, touch, Space) and on-screen buttons. Presses arriving
// between frames are latched at the start of the next frame.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/handle.hpp"

namespace eng {

class Button;

// Finds the button under a point of the window.
using HitTest = std::function<Button*(glm::vec2)>;

// A run's presses. The hit test is the window's: it is kept outside the run, and a restart's
// fresh presses use the same one.
class Input {
 public:
  explicit Input(HitTest& hit) : hit_(hit) {}
  // Window side, in window pixels; `hit` finds the button under a point.
  void pointer_down(glm::vec2 at);
  void pointer_up(glm::vec2 at);
  void set_hit_test(HitTest hit) { hit_ = std::move(hit); }

  // Driver side: a tap off every button, or a press on one, spread over the next two frames.
  void tap();
  void press(Button& button);

  // Frame side.
  void begin_frame();
  bool went_down() const { return presses_.went_down; }
  bool press_waiting() const;  // a press that the next frame will see go down
  bool held() const { return presses_.held; }
  // Buttons whose press was released this frame, in order; handed over once.
  std::vector<Ref<Button>> take_clicks();

 private:
  struct Pending {
    bool down;
    Ref<Button> button;
    bool scripted;  // from the driver: a release always counts as a click
  };
  struct Presses {
    std::vector<Pending> pending;
    std::vector<Ref<Button>> clicks;
    Ref<Button> pressed;
    bool went_down = false;
    bool held = false;
    bool release_next_frame = false;
  };
  HitTest& hit_;
  Presses presses_;
};

}  // namespace eng
