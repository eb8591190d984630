#pragma once
// The store's file on disk, as SQLite: the desktop's backend (see store_file.hpp).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

struct SqliteClose {
  void operator()(sqlite3* db) const;
};
struct SqliteFinalize {
  void operator()(sqlite3_stmt* statement) const;
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteClose>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

// The open store file, in WAL mode. Used by one thread at a time.
class SqliteFile {
 public:
  explicit SqliteFile(const std::filesystem::path& file);  // creates the table when missing
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  // One transaction: all of them or none. Throws StoreError with SQLite's words.
  void write(const StoreValues& changes);
  // Closing will then leave the log as it is, like a killed process would.
  void skip_checkpoint_on_close();
  // False once the file has been removed, renamed or replaced behind our back.
  bool still_at_path() const;
  void forget(const std::vector<std::string>& keys);  // one transaction

 private:
  void run(const char* sql, const char* doing);
  SqliteStatement prepare(const char* sql);
  void step(sqlite3_stmt* statement, const char* doing);
  [[noreturn]] void fail(const char* doing, int code);
  void create_table_if_missing();

  std::filesystem::path path_;
  SqliteDb db_;  // declared before the statements, so that they are finalized first
  SqliteStatement begin_, upsert_, commit_, rollback_;
  std::pair<std::uint64_t, std::uint64_t> identity_;  // device and inode at the path
};

}  // namespace eng
