/*
 * Turns the running game's state into a single line of JSON for the driver. dump_state gathers the
 * parts and the helpers above it each convert one kind of thing: objects call down to components,
 * components to their fields, and fields and statics share value_at, which picks a conversion by
 * the slot's kind. The ordered JSON type keeps members in the order they are inserted, so the
 * layout follows the code. Apart from taking the recorded events, which empties them for the next
 * dump, the code here only reads.
 */
#include "platform/driver/dump.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/ads/ads.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/field_value.hpp"
#include "platform/core/statics.hpp"
#include "platform/engine.hpp"
#include "platform/system/events.hpp"
#include "platform/time/clock.hpp"

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

// The float's own shortest digits, not the noise of its widening to double.
Json number(float value) {
  // JSON has no notation for NaN or infinity, so both become null.
  if (!std::isfinite(value)) return nullptr;
  char text[32];
  // Shortest digits that read back as the same float: 0.1f gives "0.1" and so the double 0.1,
  // where a plain widening would print 0.10000000149011612.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::stod(std::string(text, end));
}

// Rounds to whole nanoseconds, which hides the error that adding up frame times leaves:
// 0.30000000000000004 comes out as 0.3.
Json seconds(double value) {
  return std::round(value * 1e9) / 1e9;
}

// A reference is written as its owner's name, not its id, so two objects of the same name look
// alike here. One whose target is gone, or that was never set, gives null.
Json reference(const RefBase& ref) {
  Live* thing = ref.live();
  if (!thing) return nullptr;
  return thing->owner().name();
}

Json word_at(const Slot& slot) {
  int index = 0;
  std::memcpy(&index, slot.at, sizeof index);  // an enum class over int
  // The stored number is the index itself, so the words must stand in the order of the enum's
  // values: 2 gives words[2].
  return std::string(slot.words[static_cast<std::size_t>(index)]);
}

// The slot carries an untyped address, and its kind alone decides the cast. A kind that doesn't
// match the real type behind the address would be undefined behaviour, so a new kind needs its own
// case here.
Json value_at(const Slot& slot) {
  const void* at = slot.at;
  switch (slot.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(at);
    case FieldKind::Int:
      return *static_cast<const int*>(at);
    case FieldKind::Float:
      return number(*static_cast<const float*>(at));
    case FieldKind::String:
      return *static_cast<const std::string*>(at);
    case FieldKind::Sprite:
      return static_cast<const Sprite*>(at)->name;
    case FieldKind::Vec2: {
      const auto& v = *static_cast<const glm::vec2*>(at);
      return Json::array({number(v.x), number(v.y)});
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::Prefab:
      return reference(*static_cast<const RefBase*>(at));
    case FieldKind::Choice:
      return word_at(slot);
    case FieldKind::Color:
      return color_text(*static_cast<const Color*>(at));
    case FieldKind::ColorOrNone: {
      const auto& color = *static_cast<const std::optional<Color>*>(at);
      // No colour is an empty string, not null, so the field stays a string either way.
      return color ? color_text(*color) : std::string();
    }
  }
  return nullptr;
}

Json component_json(Component& c) {
  Json fields = Json::object();
  for (const FieldInfo& f : c.info().fields) fields[f.name] = value_at(slot_of(c, f));
  // The braces become a JSON object because each entry is a pair that starts with a string.
  return {{"class", c.info().name}, {"enabled", c.enabled()}, {"fields", std::move(fields)}};
}

// The hierarchy stays flat: a parent appears as its id, to be looked up among the other objects,
// and null marks a root. Components already destroyed but not yet removed are left out, and of the
// position only x and y are given.
Json object_json(const Object& o) {
  Json components = Json::array();
  for (const auto& c : o.components())
    if (!c->destroyed()) components.push_back(component_json(*c));
  const glm::vec3 p = o.position();
  return {{"id", o.serial()},
          {"name", o.name()},
          {"parent", o.parent() ? Json(o.parent()->serial()) : Json(nullptr)},
          {"active_self", o.active_self()},
          {"active", o.active()},
          {"survives", o.survives()},
          {"copy_of", o.copy_of().empty() ? Json(nullptr) : Json(o.copy_of())},
          {"position", Json::array({number(p.x), number(p.y)})},
          {"rotation", number(o.screen_angle())},
          {"components", std::move(components)}};
}

// Which members follow "frame" and "kind" depends on the kind, as the event's text field serves
// several purposes: a clip, a trigger's name, a scene or a message. "object" is a name for sounds
// and triggers, but an id for spawns and destructions.
Json event_json(const Event& e) {
  Json j = {{"frame", e.frame}};
  switch (e.kind) {
    case EventKind::Log:
      j["kind"] = "log";
      j["text"] = e.text;
      break;
    case EventKind::Sound:
      j["kind"] = "sound";
      j["object"] = e.object;
      j["clip"] = e.text;
      break;
    case EventKind::Trigger:
      j["kind"] = "trigger";
      j["object"] = e.object;
      j["name"] = e.text;
      break;
    case EventKind::Spawn:
      j["kind"] = "spawn";
      j["object"] = e.id;
      j["copy_of"] = e.copy_of;
      break;
    case EventKind::Destroy:
      j["kind"] = "destroy";
      j["object"] = e.id;
      j["name"] = e.object;
      break;
    case EventKind::Scene:
      j["kind"] = "scene";
      j["name"] = e.text;
      break;
    case EventKind::Url:
      j["kind"] = "url";
      j["url"] = e.text;
      break;
    case EventKind::Quit:
      j["kind"] = "quit";
      break;
    case EventKind::Ad:
      j["kind"] = "ad";
      j["what"] = e.text;
      break;
    case EventKind::Error:
      j["kind"] = "error";
      j["text"] = e.text;
      break;
    case EventKind::Vibrate:
      j["kind"] = "vibrate";
      // The duration travels as text, "40" becoming the number 40; text that doesn't start with a
      // number makes std::stoi throw, and the dump with it.
      j["milliseconds"] = std::stoi(e.text);
      break;
  }
  return j;
}

Json store_json(const Store& store) {
  Json j = Json::object();
  // The keys come sorted and unique: appended as they are, since operator[] searches the
  // ordered object's list and would make the dump quadratic in the keys.
  auto& rows =
      static_cast<std::vector<std::pair<const std::string, Json>>&>(j.get_ref<Json::object_t&>());
  rows.reserve(store.values().size());
  // Integers and floats stay distinguishable: an int 1 prints as 1, a float 1 as 1.0.
  for (const auto& [key, value] : store.values()) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
      rows.emplace_back(key, *i);
    else
      rows.emplace_back(key, number(std::get<float>(value)));
  }
  return j;
}

// Several reasons can hold at once, and they are listed in this fixed order, not in the order they
// were set. A new Hold value stays out of the dump until it gets a pair here.
Json holds_json(const Engine& engine) {
  Json holds = Json::array();
  for (const auto& [reason, name] :
       {std::pair{Hold::advertisement, "advertisement"}, std::pair{Hold::hidden, "hidden"},
        std::pair{Hold::first_tap, "first-tap"}, std::pair{Hold::sideways, "sideways"}})
    if (engine.held_by(reason)) holds.push_back(name);
  return holds;
}

Json ads_json(const AdService& ads) {
  const auto shown = ads.showing();
  return {{"interstitial", state_name(ads.interstitial_state())},
          {"rewarded", state_name(ads.rewarded_state())},
          {"showing", shown ? Json(kind_name(*shown)) : Json(nullptr)}};
}

}  // namespace

// Clock, volume and events come through free functions, the rest through the argument, so the
// engine passed in has to be the running one.
std::string dump_state(Engine& engine) {
  const Clock& c = clock();
  Json statics = Json::object();
  for (const StaticInfo& s : Statics::get().all()) statics[s.name] = value_at({s.address, s.kind});
  Json objects = Json::array();
  for (const auto& o : engine.world().objects()) objects.push_back(object_json(*o));
  Json events_list = Json::array();
  const std::size_t dropped = events().dropped();
  // Taking empties the record, so an event appears in one dump only.
  for (const Event& e : events().take()) events_list.push_back(event_json(e));
  Json classes = Json::array();
  for (const ClassInfo& info : Registry::get().all()) classes.push_back(info.name);
  Json dump = {{"frame", c.frame},
               {"time", seconds(c.game_time)},
               {"unscaled_time", seconds(c.unscaled_time)},
               {"time_scale", number(c.time_scale)},
               {"scene", engine.scene().empty() ? Json(nullptr) : Json(engine.scene())},
               {"volume", number(volume())},
               {"statics", std::move(statics)},
               {"store", store_json(engine.store())},
               {"objects", std::move(objects)},
               {"events", std::move(events_list)},
               {"events_dropped", dropped},
               {"classes", std::move(classes)},
               {"ads", ads_json(engine.ads())},
               {"holds", holds_json(engine)}};
  // An indent of -1 keeps everything on one line, with line breaks inside strings escaped. Bytes
  // that aren't valid UTF-8 are replaced by U+FFFD; the default handler would throw and lose the
  // whole dump.
  return dump.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace eng
