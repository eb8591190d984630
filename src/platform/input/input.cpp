#include "platform/input/input.hpp"

#include "platform/ui/widgets.hpp"

namespace eng {

Input& input() {
  static Input instance;
  return instance;
}

void Input::pointer_down(glm::vec2 at) {
  pending_.push_back({true, hit_ ? hit_(at) : nullptr, false});
}
void Input::pointer_up(glm::vec2 at) {
  pending_.push_back({false, hit_ ? hit_(at) : nullptr, false});
}

void Input::tap() {
  pending_.push_back({true, nullptr, true});
}
void Input::press(Button& button) {
  pending_.push_back({true, &button, true});
}

void Input::begin_frame() {
  went_down_ = false;
  if (release_next_frame_) {
    release_next_frame_ = false;
    held_ = false;
    if (pressed_.alive()) clicks_.push_back(pressed_);
    pressed_ = nullptr;
  }
  for (const Pending& p : pending_) {
    if (p.down) {
      went_down_ = true;
      held_ = true;
      pressed_ = p.button;
      release_next_frame_ = p.scripted;
    } else {
      held_ = false;
      if (pressed_.alive() && p.button == pressed_) clicks_.push_back(pressed_);
      pressed_ = nullptr;
    }
  }
  pending_.clear();
}

bool Input::press_waiting() const {
  for (const Pending& p : pending_)
    if (p.down) return true;
  return false;
}

std::vector<Ref<Button>> Input::take_clicks() {
  std::vector<Ref<Button>> taken;
  taken.swap(clicks_);
  return taken;
}

void Input::reset() {
  pending_.clear();
  clicks_.clear();
  pressed_ = nullptr;
  went_down_ = held_ = release_next_frame_ = false;
}

}  // namespace eng
