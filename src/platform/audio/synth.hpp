#pragma once
// The game ships no recorded sound: every clip is rendered at start-up from the recipes in
// art/sounds.toml, so that a sound is tuned by editing numbers and costs nothing to download.
#include <filesystem>
#include <memory>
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

// The clips of a recipe file rendered a piece at a time (a sound, or one note of a piece of
// music), so that a start-up can spread the work between frames. Reads the file at once, and
// throws as synthesise_clips does.
class ClipsInMaking {
 public:
  explicit ClipsInMaking(const std::filesystem::path& recipes);
  ~ClipsInMaking();
  ClipsInMaking(ClipsInMaking&&) noexcept;
  ClipsInMaking& operator=(ClipsInMaking&&) noexcept;
  // Renders the next piece; false once every clip is whole.
  bool step();
  // Every clip, in file order (rendering what is left first).
  std::vector<Clip> take();

 private:
  struct Making;
  std::unique_ptr<Making> making_;
};

// Checks the recipes as synthesise_clips does, but renders nothing.
std::vector<std::string> clip_names(const std::filesystem::path& recipes);

// Linear up to a knee, then bends smoothly towards ±1, so loud sums saturate instead of cracking.
float soft_clip(float x);

}  // namespace eng
