/*
 * Checks what a scene gives to texts and buttons, times how long a panel has been on screen, and
 * runs a button's binding. The binding stays a string, looked up in the class registry when it is
 * checked and again on each click. Panel::update keeps the frame and time that settling reads,
 * while the sound of a press is played apart from the click itself.
 */
#include "platform/ui/widgets.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/audio/audio_source.hpp"
#include "platform/core/field_value.hpp"
#include "platform/core/guard.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/lang/texts.hpp"
#include "platform/time/clock.hpp"

namespace eng {

std::string Text::text_error(std::string_view text) {
  // UTF-8: every byte but a continuation byte begins a letter.
  const auto letters = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // The two bytes of "é" are C3 A9: A9 & C0 is 80, so only C3 is counted.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
  if (letters <= kMostLetters) return {};
  return std::to_string(letters) + " letters are more than " + std::to_string(kMostLetters) +
         ", the most a text may hold";
}

namespace {

const std::string& click_sound(const Button& button) {
  if (!button.sound.empty()) return button.sound;
  // The nearest canvas decides, starting from the button's own object: one with an empty
  // button_sound makes the press silent, and canvases further up are not asked.
  for (const Object* o = &button.object(); o; o = o->parent())
    if (const Canvas* canvas = o->find<Canvas>()) return canvas->button_sound;
  return button.sound;
}

struct Binding {
  const ClassInfo* owner = nullptr;
  const Operation* operation = nullptr;
};

// What "Class.operation" names: either is null where there is none of that name.
Binding binding_of(std::string_view text) {
  const auto dot = text.find('.');
  if (dot == std::string_view::npos) return {};
  const ClassInfo* owner = Registry::get().find(text.substr(0, dot));
  return {owner, owner ? owner->operation(text.substr(dot + 1)) : nullptr};
}

}  // namespace

std::string Button::operation_error(std::string_view operation) {
  const auto dot = operation.find('.');
  if (dot == std::string_view::npos) return quoted(operation) + " is not Class.operation";
  const Binding found = binding_of(operation);
  if (!found.owner) return "no component class " + quoted(operation.substr(0, dot));
  if (!found.operation)
    return "class " + eng::quoted(found.owner->name) + " has no operation " +
           quoted(operation.substr(dot + 1));
  return {};
}

void Button::play_press_sound() const {
  if (const std::string& clip = click_sound(*this); !clip.empty()) play_clip(*this, clip);
}

void Panel::update() {
  const Clock& c = object().world().clock();
  // Updated in frames 10 and 11 it stays shown; updated in 10 and next in 15, 11 < 15 restarts the
  // settle time.
  if (last_frame_ + 1 < c.frame) shown_at_ = c.unscaled_time;  // it has just come on screen
  last_frame_ = c.frame;
}

bool Panel::settling() const {
  // A NaN settle fails this comparison too and counts as no wait.
  if (!(settle > 0.0f)) return false;
  const Clock& c = object().world().clock();
  // Not updated in the frame before: it came on screen since, and this is its first frame.
  return last_frame_ + 1 < c.frame || c.unscaled_time - shown_at_ < settle;
}

void Button::click() {
  if (operation.empty()) return;
  const Binding bound = binding_of(operation);
  // A missing class leaves the operation null as well, so past this check bound.owner can be
  // followed.
  if (!bound.operation) throw std::runtime_error("no operation \"" + operation + "\"");
  Object& receiver = *target;
  Component* component = receiver.find(*bound.owner);
  if (!component)
    throw std::runtime_error("object \"" + receiver.name() + "\" has no " + bound.owner->name);
  guarded(*component, [&] { bound.operation->call(*component, value); });
}

}  // namespace eng
