/*
 * Parses the JSON lines a run printed and picks objects, components and events out of a dump by
 * name. Object lookups go through find_object and event lookups through events_of, so a missing
 * object or kind gives null, false or an empty result. The dump is const here, so the keys asked
 * for must exist in it.
 */
#include "dump.hpp"

namespace test {

std::vector<Json> dumps_of(const RunResult& r) {
  std::vector<Json> dumps;
  for (const std::string& line : r.dumps()) dumps.push_back(Json::parse(line));
  return dumps;
}

Json last_dump(const RunResult& r) {
  const std::vector<std::string> lines = r.dumps();
  if (lines.empty()) {
    // The test is marked as failed but goes on, and its caller gets a null value.
    ADD_FAILURE() << "the run printed no dump; stderr: " << r.err;
    return nullptr;
  }
  return Json::parse(lines.back());
}

// The pointer leads into `dump`, so the dump must outlive it.
const Json* find_object(const Json& dump, const std::string& name) {
  for (const Json& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

bool active(const Json& dump, const std::string& name) {
  const Json* o = find_object(dump, name);
  return o && (*o)["active"].get<bool>();
}

Json fields_of(const Json& dump, const std::string& object, const std::string& cls) {
  if (const Json* o = find_object(dump, object))
    for (const Json& c : (*o)["components"])
      if (c["class"] == cls) return c["fields"];
  return nullptr;
}

int shown_gun(const Json& dump) {
  for (int gun = 1; gun <= 9; ++gun)
    if (active(dump, "gun" + std::to_string(gun))) return gun;
  return 0;
}

std::vector<Json> events_of(const Json& dump, const std::string& kind) {
  std::vector<Json> events;
  for (const Json& e : dump["events"])
    if (e["kind"] == kind) events.push_back(e);
  return events;
}

std::vector<std::string> scene_loads(const Json& dump) {
  std::vector<std::string> names;
  for (const Json& e : events_of(dump, "scene")) names.push_back(e["name"]);
  return names;
}

std::string errors_of(const Json& dump) {
  std::string errors;
  // Each text ends in a newline, so an empty result means no error events.
  for (const Json& e : events_of(dump, "error")) errors += e["text"].get<std::string>() + "\n";
  return errors;
}

}  // namespace test
