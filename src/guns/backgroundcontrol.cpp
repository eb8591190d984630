/*
 * Turns the shared number into an index over five member pointers, switching that background on
 * and the other four off at each update.
 */
#include "guns/backgroundcontrol.hpp"

#include <array>
#include <stdexcept>
#include <string>

SUZUL_COMPONENT(backgroundcontrol);

void backgroundcontrol::update() {
  // The number counts from 0 while the fields count from 1.
  static constexpr std::array kMaps{&backgroundcontrol::map1, &backgroundcontrol::map2,
                                    &backgroundcontrol::map3, &backgroundcontrol::map4,
                                    &backgroundcontrol::map5};
  const int number = mapkontrol;
  // Checked before an object is touched: a number such as 5 throws and leaves the backgrounds as
  // they were.
  if (number < 0 || number >= static_cast<int>(kMaps.size())) {
    throw std::out_of_range("backgroundcontrol.mapkontrol is " + std::to_string(number) +
                            ", not a background from 0 to 4");
  }
  const auto shown = static_cast<std::size_t>(number);
  (this->*kMaps[shown])->set_active(true);
  for (std::size_t i = 0; i < kMaps.size(); ++i)
    if (i != shown) (this->*kMaps[i])->set_active(false);
}
