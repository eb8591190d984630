/*
 * Gathers the sprite and clip names of an art folder into sets once, against which scene fields
 * are then checked without looking at the disk again.
 */
#include "platform/scene/art_names.hpp"

#include <stdexcept>

#include "platform/audio/audio_source.hpp"
#include "platform/audio/synth.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/ui/widgets.hpp"

namespace eng {

namespace {

// The string fields whose value is a clip's name.
bool names_sound(const FieldInfo& field) {
  // Fields are told apart by address, so `field` must be the class's own FieldInfo, not a copy.
  return &field == AudioSource::class_info->field("clip") ||
         &field == Canvas::class_info->field("button_sound") ||
         &field == Button::class_info->field("sound");
}

}  // namespace

std::string ArtNames::missing(const FieldInfo& field, const std::string& value) const {
  // An empty value counts as no name at all, so nothing is looked up.
  if (value.empty()) return {};
  if (field.kind == FieldKind::Sprite && !sprites.contains(value))
    return "no sprite \"" + value + "\" in " + sprites_folder.string();
  if (names_sound(field) && !sounds.contains(value))
    return "no sound \"" + value + "\" in " + sounds_file.string();
  return {};
}

ArtNames read_art_names(const std::filesystem::path& art) {
  ArtNames names{art / "sprites", art / "sounds.toml", {}, {}};
  std::error_code unreadable;
  for (const auto& entry : std::filesystem::directory_iterator(names.sprites_folder, unreadable))
    if (entry.path().extension() == ".svg") names.sprites.insert(entry.path().stem().string());
  // A folder that cannot be opened gives an empty loop, so the error is looked at only here.
  if (unreadable)
    throw SceneError(names.sprites_folder.string() + ": cannot read the sprite folder");
  try {
    for (std::string& clip : clip_names(names.sounds_file)) names.sounds.insert(std::move(clip));
  } catch (const std::runtime_error& e) {
    throw SceneError(e.what());
  }
  return names;
}

}  // namespace eng
