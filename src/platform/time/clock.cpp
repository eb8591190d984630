/*
 * Holds the one clock, created with its default values on first use.
 */
#include "platform/time/clock.hpp"

namespace eng {

Clock& clock() {
  static Clock instance;
  return instance;
}

}  // namespace eng
