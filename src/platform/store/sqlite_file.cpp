#include "platform/store/store_file.hpp"

#include <fcntl.h>
#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <string_view>
#include <vector>

namespace eng {

void SqliteClose::operator()(sqlite3* db) const {
  sqlite3_close(db);
}
void SqliteFinalize::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

namespace {

// Compared word for word with what a file holds: anything else in there is not ours.
constexpr std::string_view kTableSql =
    "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, "
    "value NOT NULL CHECK (typeof(value) IN ('integer', 'real'))) WITHOUT ROWID";
constexpr std::int64_t kApplicationId = 0x53757A6C;  // "Suzl"
constexpr int kBusyTimeoutMs = 250;  // another process holding the file; the changes wait
constexpr std::array<const char*, 3> kCompanions{"-wal", "-shm", "-journal"};

// Thrown inside the check when the file itself is at fault, as opposed to the situation.
struct Unusable {
  std::string problem;
};

bool is_damage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string text_column(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (!text) return {};
  return {reinterpret_cast<const char*>(text),
          static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

std::filesystem::path with_suffix(const std::filesystem::path& file, std::string_view suffix) {
  return std::filesystem::path(file.native() + std::string(suffix));
}

// A read-only look at a file that may be anything.
class Reader {
 public:
  explicit Reader(const std::filesystem::path& file) : path_(file) {
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    db_.reset(db);
    if (code != SQLITE_OK) refuse(code, "open");
  }

  SqliteStatement prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v2(db_.get(), sql, -1, &statement, nullptr);
    if (code != SQLITE_OK) refuse(code, "read");
    return SqliteStatement(statement);
  }

  bool next_row(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) refuse(code, "read");
    return false;
  }

 private:
  [[noreturn]] void refuse(int code, const char* doing) {
    const std::string words = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
    if (is_damage(code)) throw Unusable{"is not a readable SQLite database (" + words + ")"};
    throw StoreError("store: cannot " + std::string(doing) + " " + path_.string() + ": " + words);
  }

  std::filesystem::path path_;
  SqliteDb db_;
};

void check_integrity(Reader& reader) {
  SqliteStatement check = reader.prepare("PRAGMA quick_check");
  if (!reader.next_row(check.get())) return;
  const std::string verdict = text_column(check.get(), 0);
  if (verdict != "ok") throw Unusable{"is damaged (SQLite's check says: " + verdict + ")"};
}

std::int64_t application_id(Reader& reader) {
  SqliteStatement query = reader.prepare("PRAGMA application_id");
  return reader.next_row(query.get()) ? sqlite3_column_int64(query.get(), 0) : 0;
}

// False for a database with nothing in it yet; throws for one that holds anything else.
bool holds_our_table(Reader& reader) {
  SqliteStatement schema = reader.prepare("SELECT name, sql FROM sqlite_schema ORDER BY name");
  std::vector<std::string> names;
  bool ours = true;
  while (reader.next_row(schema.get())) {
    names.push_back(text_column(schema.get(), 0));
    ours = ours && names.back() == "store" && text_column(schema.get(), 1) == kTableSql;
  }
  if (names.empty()) return false;
  if (ours && names.size() == 1 && application_id(reader) == kApplicationId) return true;
  std::string listed;
  for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + name;
  throw Unusable{"is another program's SQLite database (it holds: " + listed + ")"};
}

StoreValue loaded_value(sqlite3_stmt* row, const std::string& key) {
  if (sqlite3_column_type(row, 1) == SQLITE_INTEGER) {
    const std::int64_t number = sqlite3_column_int64(row, 1);
    if (number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max()) {
      return static_cast<std::int32_t>(number);
    }
  } else if (sqlite3_column_type(row, 1) == SQLITE_FLOAT) {
    const double number = sqlite3_column_double(row, 1);
    if (std::isinf(number) || std::fabs(number) <= std::numeric_limits<float>::max()) {
      return static_cast<float>(number);
    }
  }
  throw Unusable{"holds \"" + key + "\" = " + text_column(row, 1) + ", which is no 32-bit number"};
}

StoreValues load_values(Reader& reader) {
  SqliteStatement rows = reader.prepare("SELECT key, value FROM store");
  StoreValues values;
  while (reader.next_row(rows.get())) {
    std::string key = text_column(rows.get(), 0);
    StoreValue value = loaded_value(rows.get(), key);
    values.emplace(std::move(key), value);
  }
  return values;
}

bool occupied(const std::filesystem::path& name) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

// False, and nothing done, when `to` exists.
bool rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) {
    throw StoreError("store: cannot move " + from.string() + " to " + to.string() + ": " +
                     std::strerror(errno));
  }
#endif
  // This file system cannot refuse to replace, so look first.
  if (occupied(to)) return false;
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error) {
    throw StoreError("store: cannot move " + from.string() + " to " + to.string() + ": " +
                     error.message());
  }
  return true;
}

bool free_for_aside(const std::filesystem::path& aside) {
  if (occupied(aside)) return false;
  for (const char* companion : kCompanions) {
    if (occupied(with_suffix(aside, companion))) return false;
  }
  return true;
}

}  // namespace

FileCheck check_store_file(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return {};
  if (error) throw StoreError("store: cannot look at " + file.string() + ": " + error.message());
  if (status.type() != std::filesystem::file_type::regular) {
    throw StoreError("store: " + file.string() + " is not a regular file");
  }
  try {
    Reader reader(file);
    check_integrity(reader);
    if (!holds_our_table(reader)) return {};
    return {true, "", load_values(reader)};
  } catch (const Unusable& unusable) {
    return {false, unusable.problem, {}};
  }
}

std::filesystem::path move_aside(const std::filesystem::path& file) {
  const std::string base = file.native() + ".damaged-" + local_time_stamp();
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::filesystem::path aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    if (!free_for_aside(aside) || !rename_without_replacing(file, aside)) continue;
    for (const char* companion : kCompanions) {
      const std::filesystem::path from = with_suffix(file, companion);
      if (occupied(from) && !rename_without_replacing(from, with_suffix(aside, companion))) {
        throw StoreError("store: moved " + file.string() + " to " + aside.string() +
                         " but something took the name for its " + companion + " file");
      }
    }
    return aside;
  }
  throw StoreError("store: cannot find a free name to move " + file.string() + " aside");
}

SqliteFile::SqliteFile(const std::filesystem::path& file) : path_(file) {
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(
      file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  db_.reset(db);
  if (code != SQLITE_OK) fail("open");
  sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
  run("PRAGMA journal_mode = WAL", "switch to WAL");
  run("PRAGMA synchronous = NORMAL", "set up");
  create_table_if_missing();
  begin_ = prepare("BEGIN IMMEDIATE");
  upsert_ = prepare(
      "INSERT INTO store (key, value) VALUES (?1, ?2) "
      "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  commit_ = prepare("COMMIT");
  rollback_ = prepare("ROLLBACK");
}

SqliteFile::~SqliteFile() = default;

void SqliteFile::write(const StoreValues& changes) {
  if (changes.empty()) return;
  step(begin_.get(), "start saving to");
  try {
    for (const auto& [key, value] : changes) {
      sqlite3_bind_text(upsert_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (const auto* number = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(upsert_.get(), 2, *number);
      } else {
        sqlite3_bind_double(upsert_.get(), 2, std::get<float>(value));
      }
      step(upsert_.get(), "save to");
    }
    step(commit_.get(), "finish saving to");
  } catch (const StoreError&) {
    if (!sqlite3_get_autocommit(db_.get())) {
      sqlite3_step(rollback_.get());
      sqlite3_reset(rollback_.get());
    }
    throw;
  }
}

void SqliteFile::skip_checkpoint_on_close() {
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void SqliteFile::run(const char* sql, const char* doing) {
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(doing);
}

SqliteStatement SqliteFile::prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_.get(), sql, -1, &statement, nullptr) != SQLITE_OK) fail("prepare");
  return SqliteStatement(statement);
}

void SqliteFile::step(sqlite3_stmt* statement, const char* doing) {
  const int code = sqlite3_step(statement);
  if (code != SQLITE_DONE && code != SQLITE_ROW) {
    const std::string words = sqlite3_errmsg(db_.get());
    sqlite3_reset(statement);
    throw StoreError("store: cannot " + std::string(doing) + " " + path_.string() + ": " + words);
  }
  sqlite3_reset(statement);
}

void SqliteFile::fail(const char* doing) {
  throw StoreError("store: cannot " + std::string(doing) + " " + path_.string() + ": " +
                   sqlite3_errmsg(db_.get()));
}

void SqliteFile::create_table_if_missing() {
  SqliteStatement lookup = prepare("SELECT 1 FROM sqlite_schema WHERE name = 'store'");
  const int code = sqlite3_step(lookup.get());
  if (code == SQLITE_ROW) return;
  if (code != SQLITE_DONE) fail("read");
  const std::string create = "BEGIN IMMEDIATE; " + std::string(kTableSql) +
                             "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                             "; COMMIT";
  if (sqlite3_exec(db_.get(), create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string words = sqlite3_errmsg(db_.get());
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw StoreError("store: cannot set up " + path_.string() + ": " + words);
  }
}

}  // namespace eng
