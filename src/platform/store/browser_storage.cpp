#include "platform/store/browser_storage.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include "platform/store/store_file.hpp"

#include <emscripten/emscripten.h>

// The page keeps the store in localStorage and in IndexedDB, reads back the newer of the two and
// tells the player when neither keeps a write (web/store-copy.js). Writing answers 1 when
// localStorage kept it, 0 when it refused (IndexedDB may still keep it), and 2 in a tab that
// another took the game over from, which writes nothing (web/store-owner.js).
// clang-format off
EM_JS(char*, suzul_storage_get, (const char* item), {
  const text = Module.suzulStorageGet(UTF8ToString(item));
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
EM_JS(int, suzul_storage_set, (const char* item, const char* text), {
  return Module.suzulStorageSet(UTF8ToString(item), text ? UTF8ToString(text) : null);
});
// clang-format on

namespace eng {

namespace {

constexpr const char* kMark = "suzul-store";
// Stored as the value of the mark; a text with another number is rejected by parse_store_json().
constexpr int kVersion = 1;

std::string item_of(const std::filesystem::path& file) {
  return "suzul:" + file.string();
}

// An item that exists but is empty gives an empty string, not nullopt, so callers can test for
// presence.
std::optional<std::string> read_item(const std::string& item) {
  const std::unique_ptr<char, decltype(&std::free)> text(suzul_storage_get(item.c_str()),
                                                         std::free);
  if (!text) return std::nullopt;
  return std::string(text.get());
}

void write_item(const std::string& item, const char* text) {
  const int kept = suzul_storage_set(item.c_str(), text);
  if (kept == 2)
    throw StoreInUse("store: the game was taken over by another tab; this one writes nothing more");
  if (!kept) throw StoreError("store: the browser refused to keep " + item);
}

}  // namespace

// The two types go into separate objects so that each value's type is known on reading: 3 lives
// and a volume of 0.5 become "int":{"lives":3} and "float":{"volume":0.5}.
std::string store_json(const StoreValues& values) {
  nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const auto* number = std::get_if<std::int32_t>(&value))
      ints[key] = *number;
    else
      floats[key] = std::get<float>(value);
  }
  // When it was written, so that the newer of the page's two copies wins (web/store-copy.js).
  const auto saved = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return nlohmann::json{
      {kMark, kVersion}, {"saved", saved.count()}, {"int", ints}, {"float", floats}}
      .dump();
}

namespace {

// The value of a key of the "int" or "float" part, or why it is none. Every 32-bit whole number
// is a double, and a double beyond 32 bits stays beyond when rounded.
std::variant<StoreValue, std::string> loaded_value(const nlohmann::json& value, bool whole) {
  if (value.is_null()) return "is null, which is how JSON writes an infinite or NaN number";
  if (!value.is_number()) return "is no number";
  const double number = value.get<double>();
  if (!whole) {
    if (std::fabs(number) <= std::numeric_limits<float>::max()) return static_cast<float>(number);
    return "is beyond a 32-bit float";
  }
  if (std::trunc(number) != number) return "is no whole number";
  if (number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max())
    return "is beyond a 32-bit whole number";
  return static_cast<std::int32_t>(number);
}

// Deeper than anything the game writes (the root, a part, a number). A deeper value is dropped
// while it is parsed, never walked: a message that wrote it out would overflow the stack.
constexpr int kDeepest = 8;

// The keys of the "int" and "float" parts whose values went deeper than kDeepest.
struct TooDeep {
  std::set<std::string> keys[2];
  std::string part, key;

  std::set<std::string>* of(const std::string& name) {
    if (name == "int") return &keys[0];
    if (name == "float") return &keys[1];
    return nullptr;
  }
  bool keep(int depth, nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::key && depth <= 2) (depth == 1 ? part : key) = parsed.get<std::string>();
    if ((event != Event::object_start && event != Event::array_start) || depth < kDeepest)
      return true;
    if (std::set<std::string>* deep = of(part)) deep->insert(key);
    return false;
  }
};

void load_part(const nlohmann::json& part, bool whole, const std::set<std::string>& too_deep,
               FileCheck& load) {
  for (const auto& [key, value] : part.items()) {
    if (too_deep.count(key)) {
      load.bad_values.push_back({key, "\"" + key + "\" is nested more than " +
                                          std::to_string(kDeepest) + " levels deep"});
      continue;
    }
    auto loaded = loaded_value(value, whole);
    if (auto* why = std::get_if<std::string>(&loaded))
      load.bad_values.push_back(
          {key, "\"" + key + "\" = " + value.dump().substr(0, 40) + " " + *why});
    else
      load.values.emplace(key, std::get<StoreValue>(loaded));
  }
}

// What the item's text holds; a text that is not ours is unusable.
FileCheck parse_store_json(const std::string& text) {
  TooDeep deep;
  const nlohmann::json root = nlohmann::json::parse(
      text,
      [&deep](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        return deep.keep(depth, event, parsed);
      },
      /*allow_exceptions=*/false);
  const auto mark = root.find(kMark), ints = root.find("int"), floats = root.find("float");
  if (!root.is_object() || mark == root.end() || *mark != kVersion || ints == root.end() ||
      floats == root.end() || !ints->is_object() || !floats->is_object())
    return {false, "does not hold the game's store", {}, {}};
  FileCheck check;
  load_part(*ints, true, deep.keys[0], check);
  load_part(*floats, false, deep.keys[1], check);
  return check;
}

}  // namespace

FileCheck check_store_file(const std::filesystem::path& file) {
  const std::optional<std::string> text = read_item(item_of(file));
  if (!text) return {};
  return parse_store_json(*text);
}

std::filesystem::path move_aside(const std::filesystem::path& file) {
  const std::string item = item_of(file);
  const std::optional<std::string> text = read_item(item);
  const std::string base = file.string() + ".damaged-" + local_time_stamp();
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    // Names already taken are skipped, giving the base name, then "-2", "-3" and so on, up to 1000
    // tries.
    if (read_item(item_of(aside))) continue;
    write_item(item_of(aside), text ? text->c_str() : "");
    // Removed only after the copy is written: if that write throws, the original is still in
    // place.
    write_item(item, nullptr);
    return aside;
  }
  throw StoreError("store: cannot find a free name to move " + item + " aside");
}

BrowserStorage::BrowserStorage(const std::filesystem::path& file) : item_(item_of(file)) {
  // A text that cannot be used is left in the storage, but the next write() replaces it, so it has
  // to be moved or copied aside before then if it is to be kept.
  if (FileCheck check = check_store_file(file); check.usable) held_ = std::move(check.values);
}

void BrowserStorage::forget(const std::vector<std::string>& keys) {
  if (keys.empty()) return;
  for (const std::string& key : keys) held_.erase(key);
  write_item(item_, store_json(held_).c_str());
}

std::filesystem::path copy_aside(const std::filesystem::path& file) {
  const std::optional<std::string> text = read_item(item_of(file));
  const std::string base = file.string() + ".bad-values-" + local_time_stamp();
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::string copy = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    if (read_item(item_of(copy))) continue;
    write_item(item_of(copy), text ? text->c_str() : "");
    return copy;
  }
  throw StoreError("store: cannot find a free name to copy " + item_of(file) + " aside");
}

// Two tabs share one storage: the page settles which one owns it before the game starts, and
// stops a tab that another took over from (web/store-owner.js).
OwnerLock::OwnerLock(const std::filesystem::path&, bool) {}
void OwnerLock::hold_file() {}  // the page settles who owns the storage
OwnerLock::~OwnerLock() = default;

void BrowserStorage::write(const StoreValues& changes) {
  StoreValues next = held_;
  for (const auto& [key, value] : changes) next.insert_or_assign(key, value);
  // If this throws, held_ still has the old values, in step with what was last stored.
  write_item(item_, store_json(next).c_str());
  held_ = std::move(next);
}

}  // namespace eng
