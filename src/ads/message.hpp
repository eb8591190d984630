#pragma once
#include "platform/core/object.hpp"
#include "platform/time/routine.hpp"

namespace eng {
class RewardedVideo;
}

namespace adsui {

// The shared video a start hook took; a clear failure when an operation comes before it.
eng::RewardedVideo& taken(eng::RewardedVideo* video);

// Shows `message` for two seconds of play time.
eng::Routine show_for_a_while(eng::Ref<eng::Object> message);

}  // namespace adsui
