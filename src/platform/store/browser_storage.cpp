/*
 * Keeps the game's stored values in the browser's localStorage, one JSON text per store, under an
 * item named after the file path. Loading accepts a text whole or not at all; writing merges the
 * changes into a copy of the held values, stores the full text and only then adopts the copy. A
 * text can also be moved or copied aside under a free name. A refused write surfaces as
 * StoreError.
 */
#include "platform/store/browser_storage.hpp"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/store/store_file.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// localStorage can throw (private modes, quotas); both calls turn that into a plain answer.
// clang-format off
EM_JS(char*, suzul_storage_get, (const char* item), {
  let text = null;
  try {
    // If this throws, text stays null, so an unreadable item looks the same as a missing one.
    // Otherwise the caller owns the allocated copy and has to free it.
    text = window.localStorage.getItem(UTF8ToString(item));
  } catch (e) {
  }
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
EM_JS(int, suzul_storage_set, (const char* item, const char* text), {
  try {
    const key = UTF8ToString(item);
    const value = text ? UTF8ToString(text) : null;
    // A null text asks for removal, which is different from storing an empty one.
    if (value === null)
      window.localStorage.removeItem(key);
    else
      window.localStorage.setItem(key, value);
    // Comes after the storage call, so a change the browser refused does not reach the page's
    // copy. The hook is optional and gets null for a removal.
    if (Module.suzulKeepCopy) Module.suzulKeepCopy(key, value);
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on
#endif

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
  if (!suzul_storage_set(item.c_str(), text))
    throw StoreError("store: the browser refused to keep " + item);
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

std::optional<StoreValues> parse_store_json(const std::string& text) {
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  // Malformed text parses to a discarded value, which is not an object. That test must come first,
  // as value() throws on anything else.
  if (!root.is_object() || root.value(kMark, 0) != kVersion) return std::nullopt;
  const auto ints = root.find("int"), floats = root.find("float");
  if (ints == root.end() || floats == root.end() || !ints->is_object() || !floats->is_object())
    return std::nullopt;
  StoreValues values;
  for (const auto& [key, value] : ints->items()) {
    if (!value.is_number_integer()) return std::nullopt;
    values.emplace(key, value.get<std::int32_t>());
  }
  for (const auto& [key, value] : floats->items()) {
    // Looser than for ints: a float written as 2 is accepted. emplace() does not replace, so a key
    // found in both objects keeps its int.
    if (!value.is_number()) return std::nullopt;
    values.emplace(key, value.get<float>());
  }
  return values;
}

FileCheck check_store_file(const std::filesystem::path& file) {
  const std::optional<std::string> text = read_item(item_of(file));
  if (!text) return {};
  std::optional<StoreValues> values = parse_store_json(*text);
  if (!values) return {false, "does not hold the game's store", {}, {}};
  return {true, "", std::move(*values), {}};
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
  // Changes only the held values; the stored text keeps these keys until the next write().
  for (const std::string& key : keys) held_.erase(key);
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

// Two tabs share one storage: the page settles which one owns it (web/store-owner.js).
OwnerLock::OwnerLock(const std::filesystem::path&, bool) {}
OwnerLock::~OwnerLock() = default;

void BrowserStorage::write(const StoreValues& changes) {
  StoreValues next = held_;
  for (const auto& [key, value] : changes) next.insert_or_assign(key, value);
  // If this throws, held_ still has the old values, in step with what was last stored.
  write_item(item_, store_json(next).c_str());
  held_ = std::move(next);
}

}  // namespace eng
