#pragma once
#include <string>

namespace eng {

class Engine;

// The state as one line of JSON: frame, time, scene, statics, store, objects, events, classes, ads.
// Taking a dump hands over the events recorded since the previous one.
std::string dump_state(Engine& engine);

}  // namespace eng
