#pragma once
// The pictures and sounds there are, by the names scenes give them: a scene that names one that
// is not there fails as it is read, not when the picture is drawn or the sound never plays.
#include <filesystem>
#include <set>
#include <string>

namespace eng {

struct FieldInfo;

struct ArtNames {
  std::filesystem::path sprites_folder;  // for the error: where the picture was looked for
  std::filesystem::path sounds_file;
  std::set<std::string, std::less<>> sprites;
  std::set<std::string, std::less<>> sounds;

  // What is wrong with `value` in `field`: empty when the field names no picture or sound, or
  // one that is there.
  std::string missing(const FieldInfo& field, const std::string& value) const;
};

// The sprites of `art`/sprites (each an .svg) and the clips of `art`/sounds.toml; a faulty
// recipe file is a SceneError naming it.
ArtNames read_art_names(const std::filesystem::path& art);

}  // namespace eng
