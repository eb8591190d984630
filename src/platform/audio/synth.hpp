#pragma once
// The game ships no recorded sound: every clip is rendered at start-up from the recipes in
// art/sounds.toml, so that a sound is tuned by editing numbers and costs nothing to download.
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

struct Clip {
  std::string name;
  std::vector<float> samples;  // mono
  int rate = 44100;
  bool loop = false;
};

// Renders every clip in the recipe file, in file order. A malformed recipe throws
// std::runtime_error naming the file, the line and the problem.
std::vector<Clip> synthesise_clips(const std::filesystem::path& recipes);

// Checks the recipes as synthesise_clips does, but renders nothing.
std::vector<std::string> clip_names(const std::filesystem::path& recipes);

// Linear up to a knee, then bends smoothly towards ±1, so loud sums saturate instead of cracking.
float soft_clip(float x);

}  // namespace eng
