/*
 * Reads a recipe file and renders its clips, either all in one call or in pieces through
 * ClipsInMaking. That class keeps one maker per recipe in file order; step advances the first
 * unfinished maker, and take collects a clip from each.
 */
#include "platform/audio/synth.hpp"

#include <utility>

#include "platform/audio/synth_recipe.hpp"

namespace eng {

using synth::ClipMaker;
using synth::read_recipes;
using synth::Recipe;

struct ClipsInMaking::Making {
  std::vector<ClipMaker> clips;
  std::size_t next = 0;  // the first not yet whole
};

ClipsInMaking::ClipsInMaking(const std::filesystem::path& recipes)
    : making_(std::make_unique<Making>()) {
  for (Recipe& recipe : read_recipes(recipes)) making_->clips.emplace_back(std::move(recipe));
}
ClipsInMaking::~ClipsInMaking() = default;
ClipsInMaking::ClipsInMaking(ClipsInMaking&&) noexcept = default;
ClipsInMaking& ClipsInMaking::operator=(ClipsInMaking&&) noexcept = default;

bool ClipsInMaking::step() {
  Making& m = *making_;
  // A maker that returns false is whole, so next moves on, but the following clip's first piece
  // waits for the next call. With no recipes the result is false at once.
  if (m.next < m.clips.size() && !m.clips[m.next].step()) ++m.next;
  return m.next < m.clips.size();
}

std::vector<Clip> ClipsInMaking::take() {
  std::vector<Clip> whole;
  for (ClipMaker& clip : making_->clips) whole.push_back(clip.take());
  return whole;
}

std::vector<Clip> synthesise_clips(const std::filesystem::path& recipes) {
  std::vector<Clip> clips;
  for (Recipe& recipe : read_recipes(recipes)) clips.push_back(ClipMaker(std::move(recipe)).take());
  return clips;
}

std::vector<std::string> clip_names(const std::filesystem::path& recipes) {
  std::vector<std::string> names;
  for (Recipe& recipe : read_recipes(recipes)) names.push_back(std::move(recipe.name));
  return names;
}

}  // namespace eng
