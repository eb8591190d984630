#include "platform/store/store_file.hpp"

#include "platform/store/sqlite_file.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/catalog.hpp"

namespace eng {

// sqlite3_close refuses while a statement on the connection is not finalized, and the result is
// dropped here, so statements have to go before their connection.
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
// create_table_if_missing writes this into the file and holds_our_table asks for it, so a changed
// number turns existing stores into "another program's".
constexpr std::int64_t kApplicationId = 0x53757A6C;  // "Suzl"
// Another connection writing, checkpointing or closing: every connection waits as long.
constexpr int kBusyTimeoutMs = 2000;
// SQLite finds these by appending them to the full file name, so they must be moved together with
// the file and keep the same base name.
constexpr std::array<const char*, 3> kCompanions{"-wal", "-shm", "-journal"};

// Thrown inside the check when the file itself is at fault, as opposed to the situation.
struct Unusable {
  // Worded to follow the file's name, as in "store.sqlite is damaged", because the caller puts the
  // path in front.
  std::string problem;
};

// Extended result codes carry the primary one in their low byte: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xff is 11, SQLITE_CORRUPT.
bool is_damage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A bare name such as "store.sqlite" has an empty parent, which statvfs could not look up.
std::filesystem::path folder_of(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

bool disk_full(sqlite3* db, int code, const std::filesystem::path& file) {
  if ((code & 0xff) == SQLITE_FULL || (db && sqlite3_system_errno(db) == ENOSPC)) return true;
  // SQLite reports a failed growth of its -shm file as a mere I/O error.
  struct statvfs disk {};
  // f_bavail counts the blocks an ordinary user may take, so a disk with nothing but root's
  // reserve left counts as full.
  return (code & 0xff) == SQLITE_IOERR && statvfs(folder_of(file).c_str(), &disk) == 0 &&
         disk.f_bavail == 0;
}

bool folder_read_only(const std::filesystem::path& file) {
  return access(folder_of(file).c_str(), W_OK) != 0 && errno != ENOENT;
}

// SQLite's words, or where the disk is full or the folder read-only when it is.
std::string what_went_wrong(sqlite3* db, int code, const std::filesystem::path& file) {
  if (disk_full(db, code, file)) return "the disk holding " + folder_of(file).string() + " is full";
  // It keeps its journal (the -wal and -shm files) beside the file, even to read it.
  const int primary = code & 0xff;
  if ((primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) && folder_read_only(file))
    return "the folder " + folder_of(file).string() +
           " is read-only, so the game cannot keep its journal there";
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

SqliteDb open_connection(const std::filesystem::path& file, int flags, int& code) {
  sqlite3* db = nullptr;
  code = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  // SQLite usually hands back a handle even when opening fails. Owning it at once gets it closed,
  // and returning it lets the caller still read the error text.
  SqliteDb owned(db);
  if (db) sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return owned;
}

std::string text_column(sqlite3_stmt* statement, int column) {
  // The text is fetched before its length, because the fetch may convert the value and the length
  // must be that of the converted text.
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
  // Without the create flag a missing file is an error and is not made. SQLite puts off reading
  // the header until the first statement, so a file of junk usually passes here and is refused in
  // prepare or next_row.
  explicit Reader(const std::filesystem::path& file) : path_(file) {
    int code = SQLITE_OK;
    db_ = open_connection(file, SQLITE_OPEN_READONLY, code);
    if (code != SQLITE_OK) refuse(code, "open");
  }

  sqlite3* db() const { return db_.get(); }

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
  // Sorts the failure: damage becomes Unusable, and the caller then moves the file aside. Anything
  // else, such as a lock held past the timeout, becomes StoreError, so that a good file is not set
  // aside for a passing trouble.
  [[noreturn]] void refuse(int code, const char* doing) {
    const std::string words = what_went_wrong(db_.get(), code, path_);
    if (is_damage(code)) throw Unusable{"is not a readable SQLite database (" + words + ")"};
    throw StoreError("store: cannot " + std::string(doing) + " " + path_.string() + ": " + words);
  }

  std::filesystem::path path_;
  SqliteDb db_;
};

void check_integrity(Reader& reader) {
  // Yields the single row "ok", or a row for each problem found, of which the first goes into the
  // message.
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
  // A store has exactly one row here, as the primary key of a WITHOUT ROWID table gets no index
  // entry of its own.
  SqliteStatement schema = reader.prepare("SELECT name, sql FROM sqlite_schema ORDER BY name");
  std::vector<std::string> names;
  bool ours = true;
  while (reader.next_row(schema.get())) {
    names.push_back(text_column(schema.get(), 0));
    // Once false this stays false, but the loop goes on, because the error message lists the names
    // of everything found.
    ours = ours && names.back() == "store" && text_column(schema.get(), 1) == kTableSql;
  }
  // A zero-byte file also reads as an empty database and ends here; SqliteFile then creates the
  // table in it.
  if (names.empty()) return false;
  if (ours && names.size() == 1 && application_id(reader) == kApplicationId) return true;
  std::string listed;
  for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + name;
  throw Unusable{"is another program's SQLite database (it holds: " + listed + ")"};
}

std::variant<StoreValue, std::string> whole_number(double number) {
  if (std::trunc(number) != number) return "is no whole number";
  if (number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max())
    return "is beyond a 32-bit whole number";
  return static_cast<std::int32_t>(number);
}

// The row's value, or why it is no 32-bit number. Under a key that the game keeps as a whole
// number, a real is read as the phone page reads it: as that number when whole, else as none.
std::variant<StoreValue, std::string> loaded_value(sqlite3_stmt* row, bool whole) {
  const int type = sqlite3_column_type(row, 1);
  // Every 32-bit whole number is a double, and one beyond 32 bits stays beyond as a double.
  if (type == SQLITE_INTEGER)
    return whole_number(static_cast<double>(sqlite3_column_int64(row, 1)));
  if (type == SQLITE_FLOAT) {
    const double number = sqlite3_column_double(row, 1);
    if (whole) return whole_number(number);
    if (std::fabs(number) <= std::numeric_limits<float>::max()) return static_cast<float>(number);
    return std::isnan(number) ? "is not a number" : "is beyond a 32-bit float";
  }
  return type == SQLITE_NULL ? "is empty" : "is no number";
}

bool kept_whole(const std::string& key) {
  const KeyEntry* entry = KeyCatalog::get().find(key);
  return entry && entry->is_int;
}

StoreValues load_values(Reader& reader, std::vector<BadValue>& bad) {
  SqliteStatement rows = reader.prepare("SELECT key, value FROM store");
  StoreValues values;
  while (reader.next_row(rows.get())) {
    std::string key = text_column(rows.get(), 0);
    auto value = loaded_value(rows.get(), kept_whole(key));
    if (auto* why = std::get_if<std::string>(&value)) {
      bad.push_back(
          {key, "\"" + key + "\" = " + text_column(rows.get(), 1).substr(0, 40) + " " + *why});
    } else {
      values.emplace_hint(values.end(), std::move(key), std::get<StoreValue>(value));
    }
  }
  return values;
}

bool occupied(const std::filesystem::path& name) {
  std::error_code ignored;
  // The link itself is looked at, not its target, so a dangling symlink still counts as taking the
  // name.
  return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

// False, and nothing done, when `to` exists.
bool rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  // These two mean that the file system or the kernel does not know the flag, and the code below
  // takes over; other errors are real failures.
  if (errno != EINVAL && errno != ENOSYS) {
    throw StoreError("store: cannot move " + from.string() + " to " + to.string() + ": " +
                     std::strerror(errno));
  }
#endif
  // This file system cannot refuse to replace, so look first.
  if (occupied(to)) return false;
  // This rename replaces an existing target without a word, hence the look before it.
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
    // A stray -wal beside the new name would be taken for the log of the file moved there.
    if (occupied(with_suffix(aside, companion))) return false;
  }
  return true;
}

// "<file><kind>YYYYMMDD-HHMMSS", then -2, -3 ...: the first name free for the file and its
// companions.
std::filesystem::path free_name(const std::filesystem::path& file, std::string_view kind) {
  const std::string base = file.native() + std::string(kind) + local_time_stamp();
  // Attempt 1 is the bare name, so the first clash within a second gives -2; after -1000 it gives
  // up.
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    std::filesystem::path aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    if (free_for_aside(aside)) return aside;
  }
  throw StoreError("store: cannot find a free name to keep " + file.string() + " aside");
}

// The file and the companions that exist, the file last.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> set_to_move(
    const std::filesystem::path& file, const std::filesystem::path& aside) {
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moves;
  for (const char* companion : kCompanions) {
    if (occupied(with_suffix(file, companion)))
      moves.emplace_back(with_suffix(file, companion), with_suffix(aside, companion));
  }
  // The file can be absent when just its -wal was found; then the companions move alone.
  if (occupied(file)) moves.emplace_back(file, aside);
  return moves;
}

// Every new name is linked before any old one goes, and the file goes last: a kill at any moment
// leaves the whole set under the new names, and never a log without its file under the old ones
// (SQLite deletes such a log).
bool link_aside(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& set) {
  for (const auto& [from, to] : set) {
    if (link(from.c_str(), to.c_str()) == 0) continue;
    // Tested before the fallback, so that a taken name is not mistaken for a file system without
    // hard links.
    if (errno == EEXIST) throw StoreError("store: " + to.string() + " appeared while moving");
    // With the first link refused nothing has changed yet, so the caller can start over with
    // renames. A failure further on throws, with the old names all still in place.
    if (&from == &set.front().first) return false;  // no hard links here: renames instead
    throw StoreError("store: cannot link " + from.string() + " to " + to.string() + ": " +
                     std::strerror(errno));
  }
  for (const auto& [from, to] : set) {
    if (unlink(from.c_str()) != 0)
      throw StoreError("store: cannot remove " + from.string() + ": " + std::strerror(errno));
  }
  return true;
}

// Far from the bytes SQLite locks (512 from 1 GiB on), so that the two never meet, even where
// the file system turns every lock into a byte-range lock (NFS does so with flock).
constexpr off_t kOwnerByte = off_t{1} << 62;

// The open file description's own lock: closing another descriptor of the file keeps it.
bool lock_owner_byte(int fd, bool wait) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = kOwnerByte;
  range.l_len = 1;
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool names(const std::filesystem::path& name, int fd, bool follow) {
  struct stat held {
  }, named{};
  return fstat(fd, &held) == 0 && (follow ? stat : lstat)(name.c_str(), &named) == 0 &&
         held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

bool busy(int error) {
  return error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
}

// What the lock file says of who holds it.
std::string in_use_message(const std::filesystem::path& file, int lock_fd) {
  std::array<char, 32> pid{};
  const ssize_t got = pread(lock_fd, pid.data(), pid.size() - 1, 0);
  std::string owner = got > 0 ? std::string(pid.data(), static_cast<std::size_t>(got)) : "";
  while (!owner.empty() && owner.back() == '\n') owner.pop_back();
  return "store: " + file.string() + " is in use by another game" +
         (owner.empty() ? "" : " (process " + owner + ")");
}

// Throws StoreInUse, closing `fd`, unless told to wait, which it then says.
void refuse_unless_waiting(int fd, const std::string& message, bool wait) {
  if (!wait) {
    close(fd);
    throw StoreInUse(message + "; close it first, or start with --wait");
  }
  std::fprintf(stderr, "%s; waiting for it to close\n", message.c_str());
}

// Closes `fd` (unless -1) and says why with errno's words.
[[noreturn]] void cannot_lock(const std::filesystem::path& name, int fd) {
  const int error = errno;
  const bool refused = error == EACCES || error == EPERM || error == EROFS;
  const std::string why = refused && folder_read_only(name)
                              ? "the folder " + folder_of(name).string() + " is read-only"
                              : std::strerror(error);
  if (fd >= 0) close(fd);
  throw StoreError("store: cannot lock " + name.string() + ": " + why);
}

}  // namespace

FileCheck check_store_file(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  // Asked before `error`, because a missing file may set that too.
  if (status.type() == std::filesystem::file_type::not_found) {
    std::error_code no_log;
    // On failure file_size returns the largest value, which is also above 0, so no_log must be
    // tested after the call. An empty log holds nothing to keep and counts as no log.
    if (std::filesystem::file_size(with_suffix(file, "-wal"), no_log) > 0 && !no_log)
      return {false, "is missing but its -wal log is there, which may hold saved changes", {}, {}};
    return {};
  }
  if (error) throw StoreError("store: cannot look at " + file.string() + ": " + error.message());
  if (status.type() != std::filesystem::file_type::regular) {
    throw StoreError("store: " + file.string() + " is not a regular file");
  }
  try {
    // The Reader lives inside the try, so its connection is closed before the caller moves the
    // file or opens it for writing.
    Reader reader(file);
    check_integrity(reader);
    if (!holds_our_table(reader)) return {};
    FileCheck check;
    check.values = load_values(reader, check.bad_values);
    return check;
  } catch (const Unusable& unusable) {
    return {false, unusable.problem, {}, {}};
  }
}

std::filesystem::path move_aside(const std::filesystem::path& file) {
  const std::filesystem::path aside = free_name(file, ".damaged-");
  const auto set = set_to_move(file, aside);
  // False means that no link could be made and nothing was touched, so the same list is worked
  // through again with renames.
  if (link_aside(set)) return aside;
  for (const auto& [from, to] : set) {
    if (!rename_without_replacing(from, to))
      throw StoreError("store: " + to.string() + " appeared while moving");
  }
  return aside;
}

std::filesystem::path copy_aside(const std::filesystem::path& file) {
  const std::filesystem::path copy = free_name(file, ".bad-values-");
  Reader reader(file);
  // One consistent copy, with whatever the log holds.
  SqliteStatement vacuum = reader.prepare("VACUUM INTO ?1");
  // SQLITE_STATIC makes SQLite use the string in place; `copy` outlives the statement's run, so
  // that holds.
  sqlite3_bind_text(vacuum.get(), 1, copy.c_str(), -1, SQLITE_STATIC);
  if (sqlite3_step(vacuum.get()) != SQLITE_DONE) {
    throw StoreError("store: cannot copy " + file.string() + " to " + copy.string() + ": " +
                     what_went_wrong(reader.db(), sqlite3_errcode(reader.db()), copy));
  }
  return copy;
}

OwnerLock::OwnerLock(const std::filesystem::path& file, bool wait)
    : file_(file), path_(file.native() + ".lock") {
  take_lock_file(wait);
  try {
    take_file(wait, false);
  } catch (...) {
    let_go_of_lock_file();
    throw;
  }
}

OwnerLock::~OwnerLock() {
  if (file_fd_ >= 0) close(file_fd_);
  let_go_of_lock_file();
}

void OwnerLock::hold_file() {
  if (file_fd_ < 0 || !names(file_, file_fd_, true)) take_file(false, true);
}

// Every lock file is made by the one who holds it, so that nothing else is ever written into: one
// left behind (by a killed game) or anything else under its name is held, then replaced.
void OwnerLock::take_lock_file(bool wait) {
  for (;;) {
    int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    const bool made = fd >= 0;
    if (!made && errno == EEXIST)
      fd = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) continue;  // removed since
      // A symbolic link is never followed, only taken away.
      if (errno == ELOOP && unlink(path_.c_str()) == 0) continue;
      cannot_lock(path_, fd);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (!busy(errno)) cannot_lock(path_, fd);
      refuse_unless_waiting(fd, in_use_message(file_, fd), wait);
      if (flock(fd, LOCK_EX) != 0) cannot_lock(path_, fd);
    }
    // The last owner removes the lock file as it leaves: a lock on a removed one holds nothing.
    const bool replaced = !names(path_, fd, false) || (!made && unlink(path_.c_str()) == 0);
    if (!replaced) {
      fd_ = fd;  // made by us, or in a folder that lets it be replaced no more: held as it is
      break;
    }
    close(fd);
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  if (pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
    // The number is only for the message of the next one to come. A lock file we did not make
    // is open for reading only, and keeps what it says.
  }
}

// The file itself, by whatever name it is reached: through a symbolic or a hard link, or after its
// lock file was removed, a second game finds it held. A file that cannot be opened for writing
// is not held: the store refuses it.
void OwnerLock::take_file(bool wait, bool create) {
  for (;;) {
    const int fd = open(file_.c_str(),
                        O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd < 0) return;
    if (struct stat what{}; fstat(fd, &what) != 0 || !S_ISREG(what.st_mode)) {
      close(fd);
      return;
    }
    if (!lock_owner_byte(fd, false)) {
      if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) {
        close(fd);  // a file system without such locks: the lock file alone has to do
        return;
      }
      if (!busy(errno)) cannot_lock(file_, fd);
      refuse_unless_waiting(fd, "store: " + file_.string() + " is in use by another game", wait);
      if (!lock_owner_byte(fd, true)) cannot_lock(file_, fd);
    }
    if (names(file_, fd, true)) {
      if (file_fd_ >= 0) close(file_fd_);
      file_fd_ = fd;
      return;
    }
    close(fd);  // replaced while we waited
  }
}

void OwnerLock::let_go_of_lock_file() {
  // A lock file that someone removed, and someone else made anew, is theirs.
  if (names(path_, fd_, false)) unlink(path_.c_str());
  close(fd_);
}

SqliteFile::SqliteFile(const std::filesystem::path& file) : path_(file) {
  int code = SQLITE_OK;
  // NOMUTEX leaves out SQLite's own locking of the connection, so calls on it must not overlap.
  db_ =
      open_connection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, code);
  if (code != SQLITE_OK) fail("open", code);
  // SQLite falls back to reading a file it may not write; then nothing would ever be saved.
  if (sqlite3_db_readonly(db_.get(), "main") == 1)
    throw StoreError("store: " + path_.string() + " is read-only, so the game could save nothing");
  run("PRAGMA journal_mode = WAL", "switch to WAL");
  // In WAL mode this syncs the log at checkpoints and not at each commit: a killed process loses
  // no commit, while a power cut may take the latest ones without damaging the file.
  run("PRAGMA synchronous = NORMAL", "set up");
  // Must come before the upsert is prepared, since SQLite resolves the table's name at that point.
  create_table_if_missing();
  // IMMEDIATE takes the write lock at the start, so the wait for another writer falls here and not
  // in the middle of the changes.
  begin_ = prepare("BEGIN IMMEDIATE");
  upsert_ = prepare(
      "INSERT INTO store (key, value) VALUES (?1, ?2) "
      "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  commit_ = prepare("COMMIT");
  rollback_ = prepare("ROLLBACK");
  // Taken after opening, which may have just created the file; still_at_path compares against this
  // pair.
  struct stat named {};
  if (stat(path_.c_str(), &named) == 0) identity_ = {named.st_dev, named.st_ino};
}

bool SqliteFile::still_at_path() const {
  struct stat named {};
  // A path that cannot be looked at counts as gone, just like one with another file behind it.
  return stat(path_.c_str(), &named) == 0 &&
         identity_ == std::pair<std::uint64_t, std::uint64_t>{named.st_dev, named.st_ino};
}

void SqliteFile::forget(const std::vector<std::string>& keys) {
  if (keys.empty()) return;
  SqliteStatement remove = prepare("DELETE FROM store WHERE key = ?1");
  step(begin_.get(), "start cleaning");
  for (const std::string& key : keys) {
    sqlite3_bind_text(remove.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // A key without a row is no error: the DELETE simply removes nothing.
    step(remove.get(), "clean");
  }
  step(commit_.get(), "finish cleaning");
}

SqliteFile::~SqliteFile() = default;

void SqliteFile::write(const StoreValues& changes) {
  if (changes.empty()) return;
  // Outside the try, because a failed BEGIN leaves no transaction to roll back.
  step(begin_.get(), "start saving to");
  try {
    for (const auto& [key, value] : changes) {
      sqlite3_bind_text(upsert_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      // Bound by its own type, which loaded_value later reads back; a float fits a double exactly,
      // so it returns unchanged.
      if (const auto* number = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(upsert_.get(), 2, *number);
      } else {
        sqlite3_bind_double(upsert_.get(), 2, std::get<float>(value));
      }
      step(upsert_.get(), "save to");
    }
    step(commit_.get(), "finish saving to");
  } catch (const StoreError&) {
    // After some errors, a full disk among them, SQLite may have rolled back by itself. Autocommit
    // is then on again and a ROLLBACK would only fail.
    if (!sqlite3_get_autocommit(db_.get())) {
      // Stepped directly, since step() could throw and hide the error that brought us here.
      sqlite3_step(rollback_.get());
      sqlite3_reset(rollback_.get());
    }
    throw;
  }
}

void SqliteFile::skip_checkpoint_on_close() {
  // Normally the last connection to close copies the log into the file and deletes it. With this
  // set the log stays, and the next open reads the changes from it.
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void SqliteFile::run(const char* sql, const char* doing) {
  if (const int code = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr); code != SQLITE_OK)
    fail(doing, code);
}

SqliteStatement SqliteFile::prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (const int code = sqlite3_prepare_v2(db_.get(), sql, -1, &statement, nullptr);
      code != SQLITE_OK)
    fail("prepare", code);
  return SqliteStatement(statement);
}

// For statements whose rows do not matter. The reset on both paths makes the statement ready for
// its next run but keeps its bindings, so callers bind every parameter anew.
void SqliteFile::step(sqlite3_stmt* statement, const char* doing) {
  const int code = sqlite3_step(statement);
  if (code != SQLITE_DONE && code != SQLITE_ROW) {
    // Fetched before the reset, while the connection still reports this failure.
    const std::string words = what_went_wrong(db_.get(), code, path_);
    sqlite3_reset(statement);
    throw StoreError("store: cannot " + std::string(doing) + " " + path_.string() + ": " + words);
  }
  sqlite3_reset(statement);
}

void SqliteFile::fail(const char* doing, int code) {
  throw StoreError("store: cannot " + std::string(doing) + " " + path_.string() + ": " +
                   what_went_wrong(db_.get(), code, path_));
}

void SqliteFile::create_table_if_missing() {
  SqliteStatement lookup = prepare("SELECT 1 FROM sqlite_schema WHERE name = 'store'");
  // Stepped directly because the row itself is the answer, and step() does not tell a row from the
  // end.
  const int code = sqlite3_step(lookup.get());
  if (code == SQLITE_ROW) return;
  if (code != SQLITE_DONE) fail("read", code);
  // Table and application id go in as one transaction. A kill between them would otherwise leave a
  // table without its id, which holds_our_table refuses as another program's.
  const std::string create = "BEGIN IMMEDIATE; " + std::string(kTableSql) +
                             "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                             "; COMMIT";
  if (const int failed = sqlite3_exec(db_.get(), create.c_str(), nullptr, nullptr, nullptr);
      failed != SQLITE_OK) {
    // Taken before the ROLLBACK, which replaces the connection's error text. sqlite3_exec stops at
    // the first failing statement, so the transaction may still be open.
    const std::string words = what_went_wrong(db_.get(), failed, path_);
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw StoreError("store: cannot set up " + path_.string() + ": " + words);
  }
}

}  // namespace eng
