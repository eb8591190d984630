/*
 * Fills keyed texts, chooses button sounds, times how long a fresh panel ignores presses, and runs
 * button bindings. Panel::update has to run in each frame the panel is on screen, since settling()
 * takes a gap in updates for a new appearance. Button::click leaves the sound to a separate call.
 */
#include "platform/ui/widgets.hpp"

#include <stdexcept>

#include "platform/audio/audio_source.hpp"
#include "platform/core/guard.hpp"
#include "platform/core/object.hpp"
#include "platform/lang/texts.hpp"
#include "platform/time/clock.hpp"

namespace eng {

void Text::fields_changed() {
  if (!key.empty()) show_key(*this, key);
}

namespace {

const std::string& click_sound(const Button& button) {
  if (!button.sound.empty()) return button.sound;
  // The nearest canvas decides, even when its sound is empty: the button is then silent.
  for (const Object* o = &button.object(); o; o = o->parent())
    if (const Canvas* canvas = o->find<Canvas>()) return canvas->button_sound;
  return button.sound;
}

}  // namespace

void Button::play_press_sound() const {
  if (const std::string& clip = click_sound(*this); !clip.empty()) play_clip(*this, clip);
}

void Panel::update() {
  const Clock& c = clock();
  // Updated in frames 10 and 11, it keeps shown_at_; next updated in 15, 11 + 1 < 15 restarts the
  // time.
  if (last_frame_ + 1 < c.frame) shown_at_ = c.unscaled_time;  // it has just come on screen
  last_frame_ = c.frame;
}

bool Panel::settling() const {
  if (!(settle > 0.0f)) return false;
  const Clock& c = clock();
  // Not updated in the frame before: it came on screen since, and this is its first frame.
  return last_frame_ + 1 < c.frame || c.unscaled_time - shown_at_ < settle;
}

void Button::click() {
  if (operation.empty()) return;
  // Without a dot target_class stays null, so the throw below comes before target is dereferenced.
  const auto dot = operation.find('.');
  const ClassInfo* target_class =
      dot == std::string::npos ? nullptr : Registry::get().find(operation.substr(0, dot));
  const Operation* op = target_class ? target_class->operation(operation.substr(dot + 1)) : nullptr;
  if (!op) throw std::runtime_error("no operation \"" + operation + "\"");
  Object& receiver = *target;
  Component* component = receiver.find(*target_class);
  if (!component)
    throw std::runtime_error("object \"" + receiver.name() + "\" has no " + target_class->name);
  guarded(*component, [&] { op->call(*component, value); });
}

}  // namespace eng
