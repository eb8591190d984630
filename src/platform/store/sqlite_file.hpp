#pragma once
// The store's file on disk, as SQLite. Kept apart from Store so that another backend (the browser
// build's) can take its place.
#include <filesystem>
#include <memory>
#include <string>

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

// What an existing file holds, learned without changing a byte of it.
struct FileCheck {
  bool usable = true;
  std::string problem;  // for an unusable file: what is wrong with it, as a phrase
  StoreValues values;   // for a usable file: everything in it
};

// A missing or empty file is usable and empty. Throws StoreError when the file cannot be read at
// all (permissions, locks, not a regular file), as opposed to being damaged or someone else's.
FileCheck check_store_file(const std::filesystem::path& file);

// Renames the file and its SQLite companions to "<file>.damaged-YYYYMMDD-HHMMSS" (then -2, -3 ...),
// never over an existing file. Returns the new name; throws StoreError when it cannot.
std::filesystem::path move_aside(const std::filesystem::path& file);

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

 private:
  void run(const char* sql, const char* doing);
  SqliteStatement prepare(const char* sql);
  void step(sqlite3_stmt* statement, const char* doing);
  [[noreturn]] void fail(const char* doing);
  void create_table_if_missing();

  std::filesystem::path path_;
  SqliteDb db_;  // declared before the statements, so that they are finalized first
  SqliteStatement begin_, upsert_, commit_, rollback_;
};

}  // namespace eng
