#pragma once
#include "platform/core/object.hpp"
#include "platform/time/routine.hpp"

namespace adsui {

// Shows `message` for two seconds of play time.
eng::Routine show_for_a_while(eng::Ref<eng::Object> message);

}  // namespace adsui
