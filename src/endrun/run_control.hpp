#pragma once
// Steps several end-of-run components share.
#include "platform/core/object.hpp"

namespace endrun {

// Goes on with the run at the gun reached: the reloaded play field starts there (devamet).
void request_continue();

// A rewarded continue: closes the continue offer `offer` and goes on, but only while it is open.
// Once it has run out, or the level was won, that run is over and paid: a late reward, whichever
// video brought it, continues nothing. Says whether it went on.
bool continue_from_offer(const eng::Ref<eng::Object>& offer);

// Taps move (or no longer move) the character on `character`.
void set_flight(const eng::Ref<eng::Object>& character, bool on);

}  // namespace endrun
