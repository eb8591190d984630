#include "menu/mascot.hpp"

#include <string>

#include "state/shared.hpp"

SUZUL_COMPONENT(maskot);

void maskot::start() {
  picture_ = object().find<eng::Image>();
}

void maskot::update() {
  const std::optional<std::size_t> flown = shared::flown_character();
  if (!flown || !picture_) return;
  // The characters' pictures are named after their roster names, as the play field's looks are.
  const eng::Sprite look{"karakter" + std::string(state::kRoster[*flown].name)};
  if (picture_->sprite != look) picture_->sprite = look;
}
