/*
 * Shows and hides the object the component sits on; each of the two operations ignores any
 * argument but its own, so start's hiding holds until settingsac receives 1.
 */
#include "menu/setingspanel.hpp"

#include "platform/engine.hpp"
#include "platform/system/services.hpp"

SUZUL_COMPONENT(setingspanel);

void setingspanel::start() {
  object().set_active(false);
}

void setingspanel::settingsac(int button) {
  if (button == 1) object().set_active(true);
}

void setingspanel::settingskapa(int button) {
  if (button == 0) object().set_active(false);
}

void setingspanel::instagram() {
  eng::open_url(instagramadres);
}

void setingspanel::facebook() {
  eng::open_url(facebookadres);
}
