#include "flight/patlamases.hpp"

#include "state/shared.hpp"

SUZUL_COMPONENT(patlamases);

void patlamases::update() {
  if (!shared::can::patlamaseskont) return;
  patlama->play();
  // Nobody else reads the flag: clearing it here makes one explosion one sound, and a failed
  // play leaves it raised for the next try.
  shared::can::patlamaseskont = false;
}
