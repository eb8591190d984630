#pragma once
// Steps several end-of-run components share.
#include "platform/core/object.hpp"

namespace endrun {

// Goes on with the run at the gun reached: the reloaded play field starts there (devamet).
void request_continue();

// Taps move (or no longer move) the character on `character`.
void set_flight(const eng::Ref<eng::Object>& character, bool on);

}  // namespace endrun
