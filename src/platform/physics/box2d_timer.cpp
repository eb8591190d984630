// Box2D times every step and every island for a profile that the game never reads: two clock
// reads per body a step. These stand in for the shared library's own (its calls go through the
// PLT), so that no clock is read. Desktop only: the page links Box2D statically.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
  return 0.0f;
}
