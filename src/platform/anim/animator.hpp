#pragma once
// Named triggers start small clips on the object's look: a pop, a fade, a slide. Clips run in
// unscaled time, so menus still move while the game is paused.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/core/component.hpp"

namespace eng {

// The small clips a trigger can start.
enum class AnimationClip {
  pop,
  fade_in,
  slide_up,
  slide_down,
  slide_left,
  slide_right,
  pulse,
  shake,
  burst,
  rise
};
constexpr std::array<std::string_view, 10> words_of(AnimationClip) {
  return {"pop",         "fade_in", "slide_up", "slide_down", "slide_left",
          "slide_right", "pulse",   "shake",    "burst",      "rise"};
}

class Animator : public Behaviour<Animator> {
 public:
  // "trigger:clip:seconds" entries separated by spaces, e.g. "awsesomee:pop:0.5 con:pulse:1";
  // pulse loops, burst grows and fades away (for effects), rise floats up and fades (a reward).
  // Checked as the scene is read.
  std::string clips;
  std::string on_start;  // a trigger set as the object starts, for effects that play by themselves
  static void describe(Fields<Animator>& f) {
    f("clips", &Animator::clips, &clips_error)("on_start", &Animator::on_start);
  }
  // What is wrong with a list of clips; empty when nothing is.
  static std::string clips_error(std::string_view clips);

  void set_trigger(const std::string& name);
  void start() override;
  void update() override;

  // The look the renderer applies on top of the object's own.
  float scale() const;
  float alpha() const;
  glm::vec2 offset() const;  // in the object's units (reference pixels on the interface)

 private:
  struct Playing {
    std::optional<AnimationClip> clip;
    float length = 0;
    float elapsed = 0;
  };
  Playing playing_;
  float progress() const;
};

}  // namespace eng
