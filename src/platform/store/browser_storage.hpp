#pragma once
// The store in the browser: one localStorage item per store path holding every key as JSON.
// localStorage writes are synchronous, so what a commit wrote survives a reload or a killed tab,
// and one item per write means a purchase is never half written. A copy goes to IndexedDB, for a
// killed browser and for a localStorage that is full or refuses (web/store-copy.js).
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/store.hpp"

namespace eng {

class BrowserStorage {
 public:
  explicit BrowserStorage(const std::filesystem::path& file);
  // Every key the item holds, with the changes over them, in one write.
  void write(const StoreValues& changes);
  void skip_checkpoint_on_close() {}           // nothing is left half done in the browser
  bool still_at_path() const { return true; }  // the item is rewritten whole at every write
  void forget(const std::vector<std::string>& keys);

 private:
  std::string item_;
  StoreValues held_;
};

// The item's JSON (read back by check_store_file).
std::string store_json(const StoreValues& values);

}  // namespace eng
