#include "yanipsonen.hpp"

#include "platform/api.hpp"

SUZUL_COMPONENT(yanıpsönen);  // registers the class under its own name

void yanıpsönen::start() {
  resim->set_enabled(true);  // a reference that names nothing ends the step with an error
}

void yanıpsönen::update() {
  geçen_ += eng::delta_time();
  if (geçen_ < aralık) return;
  geçen_ -= aralık;
  resim->set_enabled(!resim->enabled());
  ++kez;
}
