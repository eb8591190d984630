#pragma once
// Reading the driver's dumps in tests: the dumps of a run, and objects, components and events by
// name within one.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support.hpp"

namespace test {

using Json = nlohmann::json;

std::vector<Json> dumps_of(const RunResult& r);
// The run's last dump; a failure of the test, and null, when the run printed none.
Json last_dump(const RunResult& r);
const Json* find_object(const Json& dump, const std::string& name);
bool active(const Json& dump, const std::string& name);
// The fields of the first component of class `cls` on `object`; null when there is none.
Json fields_of(const Json& dump, const std::string& object, const std::string& cls);
// The play field's gun on screen (gun1 … gun9), 0 when none.
int shown_gun(const Json& dump);
// The events of one kind ("scene", "sound", "trigger", …), in order.
std::vector<Json> events_of(const Json& dump, const std::string& kind);
// The scenes loaded, in order.
std::vector<std::string> scene_loads(const Json& dump);
// Every error event's text, a line each.
std::string errors_of(const Json& dump);

}  // namespace test
