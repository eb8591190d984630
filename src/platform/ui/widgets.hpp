#pragma once
// The on-screen interface: objects under a canvas, laid out on a 1080×1920 reference canvas
// that is scaled to fit the window, each placed relative to an anchor of its parent.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/core/component.hpp"
#include "platform/render/font.hpp"
#include "platform/ui/layout.hpp"

namespace eng {

// Marks the hint a run shows while it waits for its first press (Engine::set_first_tap): its
// object is shown for the wait and hidden by the press.
class FirstTapHint : public Behaviour<FirstTapHint> {
 public:
  static void describe(Fields<FirstTapHint>&) {}
};

class Canvas : public Behaviour<Canvas> {
 public:
  int order = 0;             // canvases drawn later are on top
  std::string button_sound;  // the clip its buttons play when pressed, unless they name their own
  // Set: laid out on that object's rectangle wherever a canvas drawn before puts it (a purchase's
  // burst on its card), and not drawn while it is not on screen. Unset: the whole screen.
  Ref<Object> over;
  // Laid out at its object's place in the world as the camera shows it (a reward over a gun).
  bool in_world = false;
  static void describe(Fields<Canvas>& f) {
    f("order", &Canvas::order)("button_sound", &Canvas::button_sound)("over", &Canvas::over)(
        "in_world", &Canvas::in_world);
  }
};

// Where a UI object sits: its position (the object's) is an offset in reference pixels from
// `anchor` of the parent's rectangle; `size` is in reference pixels too.
class Rect : public Behaviour<Rect> {
 public:
  Anchor anchor = Anchor::center;
  glm::vec2 size{100.0f, 100.0f};
  static void describe(Fields<Rect>& f) { f("anchor", &Rect::anchor)("size", &Rect::size); }
};

// Rows laid out where the scene puts them, except that a hidden row leaves no gap: each row
// below it moves up by `step` (a settings row the phone cannot offer).
class Column : public Behaviour<Column> {
 public:
  float step = 0.0f;
  static void describe(Fields<Column>& f) { f("step", &Column::step); }
};

// With a `key`, the words come from the text tables in the language shown, and `text` holds them
// as the player sees them; without one, the code writes `text` (numbers).
class Text : public Behaviour<Text> {
 public:
  std::string key;
  std::string text;
  float font_size = 64.0f;
  Color color;
  TextAlign align = TextAlign::Center;
  bool bold = true;
  std::optional<Color> outline;  // round the letters, for text over a busy background
  // Bounds a scene may not pass: a letter of the largest size is already wider than the screen,
  // and every text of the game is far shorter.
  static constexpr float kLargestFontSize = 1000.0f;
  static constexpr std::size_t kMostLetters = 1000;
  static void describe(Fields<Text>& f) {
    f("key", &Text::key)("text", &Text::text, &text_error)(
        "font_size", &Text::font_size, NumberRange{0.0, kLargestFontSize})("color", &Text::color)(
        "align", &Text::align)("bold", &Text::bold)("outline", &Text::outline);
  }
  static std::string text_error(std::string_view text);
};

// Which share of an image a fill below 1 shows: from the left, or from the bottom.
enum class FillMethod { horizontal, vertical };
constexpr std::array<std::string_view, 2> words_of(FillMethod) {
  return {"horizontal", "vertical"};
}

// A picture on the interface; `fill` below 1 shows only that share of it (clamped to 0..1).
class Image : public Behaviour<Image> {
 public:
  Sprite sprite;
  float fill = 1.0f;
  FillMethod fill_method = FillMethod::horizontal;
  Color color;
  static void describe(Fields<Image>& f) {
    f("sprite", &Image::sprite)("fill", &Image::fill)("fill_method", &Image::fill_method)(
        "color", &Image::color);
  }
};

// A panel shown over others takes every press inside its rectangle as laid out (already while
// an opening animation draws it smaller), or anywhere on the screen when `full_screen`: only its
// own buttons get them, never what lies under it or what is drawn over it from elsewhere.
// For its first `settle` seconds on screen its buttons take nothing: a finger still tapping
// the character up when the panel appears must not press what has just come under it.
class Panel : public Behaviour<Panel> {
 public:
  bool full_screen = false;
  float settle = 0.0f;  // unscaled seconds
  static void describe(Fields<Panel>& f) {
    f("full_screen", &Panel::full_screen)("settle", &Panel::settle);
  }
  void update() override;
  bool settling() const;

 private:
  std::int64_t last_frame_ = -1;  // the frame it last updated in
  double shown_at_ = 0;           // unscaled time
};

// A touch target bound to an operation of a component: "Class.operation" on the first component
// of that class on `target`, with `value` as its int argument.
class Button : public Behaviour<Button> {
 public:
  Sprite sprite;
  Ref<Object> target;
  std::string operation;
  int value = 0;
  std::string sound;  // the clip a press plays; empty: its canvas's button_sound
  // Not shown, with what it holds, while a full-screen panel is: it could not be pressed then.
  bool hidden_under_panels = false;
  static void describe(Fields<Button>& f) {
    f("sprite", &Button::sprite)("target", &Button::target)(
        "operation", &Button::operation, &operation_error)("value", &Button::value)("sound",
                                                                                    &Button::sound);
    f("hidden_under_panels", &Button::hidden_under_panels);
  }
  // What is wrong with a binding; empty when it names an operation of a component class.
  static std::string operation_error(std::string_view operation);
  // Runs the binding (step 7 of the frame).
  void click();
  // What a press on it sounds like; a binding run without a press is silent.
  void play_press_sound() const;
};

}  // namespace eng
