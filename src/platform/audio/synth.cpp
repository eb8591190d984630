#include "platform/audio/synth.hpp"

#include <utility>

#include "platform/audio/synth_recipe.hpp"

namespace eng {

using synth::read_recipes;
using synth::Recipe;
using synth::render;

std::vector<Clip> synthesise_clips(const std::filesystem::path& recipes) {
  std::vector<Clip> clips;
  for (const Recipe& recipe : read_recipes(recipes)) clips.push_back(render(recipe));
  return clips;
}

std::vector<std::string> clip_names(const std::filesystem::path& recipes) {
  std::vector<std::string> names;
  for (Recipe& recipe : read_recipes(recipes)) names.push_back(std::move(recipe.name));
  return names;
}

}  // namespace eng
