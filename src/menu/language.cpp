/*
 * Moves the shown language one step, wrapping at both ends.
 */
#include "menu/language.hpp"

#include "platform/api.hpp"
#include "platform/lang/texts.hpp"

SUZUL_COMPONENT(dilanahtarı);

void dilanahtarı::dilsec(int button) {
  if (button != 1 && button != -1) return;
  const std::size_t count = eng::language_count();
  // Adding count first keeps -1 from passing below zero: with 3 languages, 0 + 3 - 1 gives 2.
  eng::choose_language((eng::shown_language() + count + static_cast<std::size_t>(button)) % count);
}
