/*
 * Runs each registered static's reset, in the order of registration.
 */
#include "platform/core/statics.hpp"

namespace eng {

void reset_statics() {
  for (const StaticInfo& s : Statics::get().all()) s.reset();
}

}  // namespace eng
