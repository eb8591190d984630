/*
 * Plays short clips chosen by named triggers from a text list. set_trigger() puts the matching
 * clip in playing_, update() adds the frame's time, and scale(), alpha() and offset() work out the
 * look from the clip and its progress. They store nothing, so they can be called in any order, and
 * a new trigger simply replaces the clip that was running.
 */
#include "platform/anim/animator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/field_value.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/system/events.hpp"
#include "platform/time/clock.hpp"

namespace eng {

namespace {

constexpr float kDefaultSeconds = 0.4f;

// One "trigger:clip[:seconds]" entry; `error` says what is wrong with it.
struct Entry {
  // Points into the text being read, so it must not outlive it.
  std::string_view trigger;
  std::optional<AnimationClip> clip;
  float seconds = kDefaultSeconds;
  std::string error;
};

Entry read_entry(std::string_view text) {
  Entry entry;
  const auto first = text.find(':');
  // Without a first colon this search starts at npos and finds nothing, leaving the clip name
  // empty. "open:pop:0.25" splits into "open", "pop" and "0.25"; "open:pop" keeps the default of
  // 0.4 seconds.
  const auto second = text.find(':', first == std::string_view::npos ? first : first + 1);
  entry.trigger = text.substr(0, first);
  const std::string_view clip = first == std::string_view::npos
                                    ? std::string_view()
                                    : text.substr(first + 1, second - first - 1);
  entry.clip = choice<AnimationClip>(clip);
  if (!entry.clip)
    entry.error = "clip " + quoted(clip) + " of " + quoted(text) + " is not " +
                  word_list(words<AnimationClip>());
  if (second == std::string_view::npos || !entry.error.empty()) return entry;
  const std::string seconds(text.substr(second + 1));
  char* end = nullptr;
  entry.seconds = std::strtof(seconds.c_str(), &end);
  // The number must use up the whole text, so "0.5s" is refused, as are an empty part and
  // infinity. Zero and negative values pass, and progress() treats them as already finished.
  if (seconds.empty() || end != seconds.c_str() + seconds.size() || !std::isfinite(entry.seconds))
    entry.error = "seconds " + quoted(seconds) + " of " + quoted(text) + " are not a number";
  return entry;
}

// Calls `visit` with every entry of `clips` until it returns false.
template <class F>
void each_entry(std::string_view clips, F visit) {
  std::size_t at = 0;
  while (at < clips.size()) {
    const auto from = clips.find_first_not_of(" \t\n", at);
    if (from == std::string_view::npos) return;
    // The last entry has no blank after it; min() turns npos into the end of the text.
    const auto to = std::min(clips.find_first_of(" \t\n", from), clips.size());
    if (!visit(read_entry(clips.substr(from, to - from)))) return;
    at = to;
  }
}

}  // namespace

std::string Animator::clips_error(std::string_view list) {
  std::string error;
  each_entry(list, [&](const Entry& entry) {
    // Stops at the first faulty entry; an empty result means that every entry can be read.
    error = entry.error;
    return error.empty();
  });
  return error;
}

void Animator::set_trigger(const std::string& name) {
  object().world().events().add(EventKind::Trigger, name, object().name());
  each_entry(clips, [&](const Entry& entry) {
    // The search goes on after a match, so the last of several entries for one trigger wins.
    // Faulty entries are skipped, and without a match the current clip runs on.
    if (entry.trigger == name && entry.error.empty()) playing_ = {entry.clip, entry.seconds, 0};
    return true;
  });
}

void Animator::start() {
  if (!on_start.empty()) set_trigger(on_start);
}

void Animator::update() {
  // Grows past the clip's length: progress() clamps it, while pulse in scale() uses it as it is to
  // keep beating.
  playing_.elapsed += static_cast<float>(object().world().clock().unscaled_delta);
}

float Animator::progress() const {
  if (playing_.length <= 0) return 1.0f;
  return std::clamp(playing_.elapsed / playing_.length, 0.0f, 1.0f);
}

float Animator::scale() const {
  const float t = progress();
  if (playing_.clip == AnimationClip::pop) {
    // Overshoots a little before settling, like a spring.
    const float s = 1.70158f * 1.5f;
    // u runs from -1 to 0, so the scale starts at 0, is about 1.19 halfway and settles at exactly
    // 1.
    const float u = t - 1.0f;
    return 1.0f + u * u * ((s + 1.0f) * u + s);
  }
  // Grows from 0.6 to 1.2, fast at first: 0.9 after a quarter of the time.
  if (playing_.clip == AnimationClip::burst) return 0.6f + 0.6f * std::sqrt(t);
  // One beat of 6 percent either way per clip length, repeated until another clip starts; the
  // lower bound avoids dividing by zero.
  if (playing_.clip == AnimationClip::pulse)
    return 1.0f + 0.06f * std::sin(playing_.elapsed / std::max(playing_.length, 0.01f) * 6.2832f);
  return 1.0f;
}

float Animator::alpha() const {
  if (playing_.clip == AnimationClip::burst) return 1.0f - progress() * progress();
  // Fully visible for the first two thirds, then fading: 0.3 at nine tenths.
  if (playing_.clip == AnimationClip::rise)
    return std::clamp(3.0f * (1.0f - progress()), 0.0f, 1.0f);
  return playing_.clip == AnimationClip::fade_in ? progress() : 1.0f;
}

glm::vec2 Animator::offset() const {
  const float remaining = 1.0f - progress();
  // Slides start 600 units away, against their direction of travel, and slow down as they arrive:
  // 75 are left at half time.
  const float eased = remaining * remaining * remaining;
  constexpr float kDistance = 600.0f;
  if (playing_.clip == AnimationClip::slide_up) return {0.0f, -kDistance * eased};
  if (playing_.clip == AnimationClip::slide_down) return {0.0f, kDistance * eased};
  if (playing_.clip == AnimationClip::slide_left) return {kDistance * eased, 0.0f};
  if (playing_.clip == AnimationClip::slide_right) return {-kDistance * eased, 0.0f};
  // Moves away from its place instead of into it: 135 units at half time, 180 at the end.
  if (playing_.clip == AnimationClip::rise) return {0.0f, 180.0f * (1.0f - remaining * remaining)};
  // The swing shrinks from 18 units to nothing, at a speed that does not depend on the clip's
  // length.
  if (playing_.clip == AnimationClip::shake && remaining > 0)
    return {18.0f * remaining * std::sin(playing_.elapsed * 60.0f), 0.0f};
  return {0.0f, 0.0f};
}

}  // namespace eng
