/*
 * Both sprites are derived from the language shown at each update, so no separate selection is
 * stored.
 */
#include "menu/language.hpp"

#include "platform/lang/texts.hpp"

SUZUL_COMPONENT(dilanahtarı);

void dilanahtarı::update() {
  const bool turkish = eng::shown_language() == eng::Language::tr;
  türkçetuşu->sprite = turkish ? seçili : seçilmemiş;
  englishtuşu->sprite = turkish ? seçilmemiş : seçili;
}

void dilanahtarı::dilsec(int button) {
  if (button != 1 && button != 2) return;
  eng::choose_language(button == 1 ? eng::Language::tr : eng::Language::en);
  // Moves the mark at once, without waiting for the next frame.
  update();
}
