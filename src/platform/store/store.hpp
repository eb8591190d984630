#pragma once
// Everything the player owns, kept in memory for the game and trickled to disk behind its back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class OwnerLock;

template <class T>
struct Key {
  std::string_view name;
};

using StoreValue = std::variant<std::int32_t, float>;
using StoreValues = std::map<std::string, StoreValue, std::less<>>;

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct StoreInUse : StoreError {
  using StoreError::StoreError;
};

class Store {
 public:
  // A file that is not one of ours is moved aside untouched and the store starts empty; a value no
  // game writes reads as missing, with a copy of the file kept aside; notice() says so. Throws
  // StoreError when the file can neither be used nor moved aside or cannot be written, and
  // StoreInUse when another store owns the file, unless told to wait for it.
  explicit Store(const std::filesystem::path& file, bool wait_for_owner = false);
  ~Store();  // saves everything and waits for the disk
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Reads under the other type convert; missing keys read 0. A typed write gives the key its own
  // type (a float key that a file holds as a whole number stays a float once written); an
  // untyped write keeps the type the key holds and converts.
  std::int32_t get(Key<std::int32_t> key) const;
  float get(Key<float> key) const;
  void set(Key<std::int32_t> key, std::int32_t value) { write(key.name, value, true); }
  void set(Key<float> key, float value) { write(key.name, value, true); }  // NaN is refused
  std::optional<StoreValue> find(std::string_view name) const;
  void set_value(std::string_view name, StoreValue value) { write(name, value, false); }
  const StoreValues& values() const { return values_; }

  // Hands the changes to the disk at most every 0.1 s of unscaled time; after each transaction the
  // writer lets them gather for 0.05 s of real time, so that a run faster than real time writes
  // no more often than a game at its own pace. Throws StoreError once
  // when the disk refused earlier changes (they are kept and tried again with the next ones), or
  // when the file went missing and the whole store was written to a new one.
  void end_frame(double unscaled_time);
  void commit();  // hands the changes to the disk now, without waiting for it or gathering
  // As if the process were killed now: what was handed off lasts, the rest is lost, and nothing
  // more is written.
  void crash();
  // Closes as a quit would (unless crashed) and opens the file again as a program start would,
  // owning it throughout: a game waiting for it does not slip in between.
  void restart();

  const std::string& notice() const { return notice_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  class Writer;
  void open();
  void close();  // saves everything and waits for the disk
  void write(std::string_view name, StoreValue value, bool typed);
  void hand_off(bool urgent);
  void throw_refused_write();

  std::filesystem::path path_;
  std::unique_ptr<OwnerLock> lock_;  // before the writer, so that it is let go after it
  std::string notice_;
  StoreValues values_;
  StoreValues unsaved_;  // changed since the last hand-off
  std::optional<double> last_hand_off_;
  std::unique_ptr<Writer> writer_;  // null once crashed
};

// $XDG_DATA_HOME/suzul/store.sqlite, else ~/.local/share/suzul/store.sqlite; creates the folder.
std::filesystem::path default_store_path();

}  // namespace eng
