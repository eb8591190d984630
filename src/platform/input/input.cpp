/*
 * Turns pointer events and scripted presses into per-frame state: went down, held, and a list of
 * clicked buttons. Events queue up with the button found under them on arrival, and begin_frame
 * replays them in order, so a down and an up between two frames still make a click.
 */
#include "platform/input/input.hpp"

#include "platform/ui/widgets.hpp"

namespace eng {

void Input::pointer_down(glm::vec2 at) {
  presses_.pending.push_back({true, hit_ ? hit_(at) : nullptr, false});
}
void Input::pointer_up(glm::vec2 at) {
  presses_.pending.push_back({false, hit_ ? hit_(at) : nullptr, false});
}

void Input::tap() {
  presses_.pending.push_back({true, nullptr, true});
}
void Input::press(Button& button) {
  presses_.pending.push_back({true, &button, true});
}

void Input::begin_frame() {
  Presses& p = presses_;
  p.went_down = false;
  // A scripted press from the last frame is released before new events are read, so they cannot
  // cancel its click.
  if (p.release_next_frame) {
    p.release_next_frame = false;
    p.held = false;
    if (p.pressed.alive()) p.clicks.push_back(p.pressed);
    p.pressed = nullptr;
  }
  for (const Pending& next : p.pending) {
    if (next.down) {
      p.went_down = true;
      p.held = true;
      p.pressed = next.button;
      p.release_next_frame = next.scripted;
    } else {
      p.held = false;
      if (p.pressed.alive() && next.button == p.pressed) p.clicks.push_back(p.pressed);
      p.pressed = nullptr;
    }
  }
  p.pending.clear();
}

bool Input::press_waiting() const {
  for (const Pending& p : presses_.pending)
    if (p.down) return true;
  return false;
}

std::vector<Ref<Button>> Input::take_clicks() {
  std::vector<Ref<Button>> taken;
  taken.swap(presses_.clicks);
  return taken;
}

}  // namespace eng
