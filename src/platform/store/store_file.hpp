#pragma once
// Where the store keeps its values between runs, as the host chooses it (platform/host): an
// SQLite file on the desktop, the browser's own storage on the page. Both offer the same few
// calls, and the build links the one's functions below.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/store.hpp"

namespace eng {

// A row whose value no game could have written: read as missing.
struct BadValue {
  std::string key;
  std::string problem;  // the key, its value and what is wrong with it, as a phrase
};

// What an existing file holds, learned without changing a byte of it.
struct FileCheck {
  bool usable = true;
  std::string problem;  // for an unusable file: what is wrong with it, as a phrase
  StoreValues values;   // for a usable file: every good value in it
  std::vector<BadValue> bad_values;
};

// A missing or empty file is usable and empty. Throws StoreError when the file cannot be read at
// all (permissions, locks, not a regular file), as opposed to being damaged or someone else's.
FileCheck check_store_file(const std::filesystem::path& file);

// Now as YYYYMMDD-HHMMSS in local time, for the names of stores moved aside.
std::string local_time_stamp();

// Renames the file and its companions to "<file>.damaged-YYYYMMDD-HHMMSS" (then -2, -3 ...),
// never over an existing file. Returns the new name; throws StoreError when it cannot.
std::filesystem::path move_aside(const std::filesystem::path& file);

// Copies the file as it stands to "<file>.bad-values-YYYYMMDD-HHMMSS" (then -2, -3 ...), for
// recovering what it held. Returns the new name; throws StoreError when it cannot.
std::filesystem::path copy_aside(const std::filesystem::path& file);

// One owner per store file at a time, across processes, held while it lives: by a lock on the
// file itself, which every name of it shares (a symbolic or a hard link), and by "<file>.lock"
// for the moments in which the file is missing or replaced. Throws StoreInUse when another holds
// it and `wait` is false; with `wait` it says so on stderr and waits.
class OwnerLock {
 public:
  OwnerLock(const std::filesystem::path& file, bool wait);
  ~OwnerLock();
  OwnerLock(const OwnerLock&) = delete;
  OwnerLock& operator=(const OwnerLock&) = delete;

  // Holds the file now at the path, making it when missing: after it was moved aside or replaced.
  // Throws StoreInUse when another game holds it.
  void hold_file();

 private:
  void take_lock_file(bool wait);
  void take_file(bool wait, bool create);
  void let_go_of_lock_file();

  std::filesystem::path file_;
  std::filesystem::path path_;  // of the lock file
  int fd_ = -1;                 // the lock file's
  // The store file's, closed only once SQLite has closed it: closing any descriptor of a file
  // lets go of the locks that SQLite holds on it.
  int file_fd_ = -1;
};

// The store's file as the host keeps it (host::open_store_file).
class StoreFile {
 public:
  virtual ~StoreFile() = default;
  // Every change in one write: all of them or none. Throws StoreError.
  virtual void write(const StoreValues& changes) = 0;
  // Closing will then leave what is half done as it is, like a killed process would.
  virtual void skip_checkpoint_on_close() = 0;
  // False once the file has been removed, renamed or replaced behind our back.
  virtual bool still_at_path() const = 0;
  virtual void forget(const std::vector<std::string>& keys) = 0;
};

// A backend with those calls (SqliteFile, BrowserStorage) as the host's StoreFile.
template <class File>
class StoreFileOf final : public StoreFile {
 public:
  explicit StoreFileOf(const std::filesystem::path& path) : file_(path) {}
  void write(const StoreValues& changes) override { file_.write(changes); }
  void skip_checkpoint_on_close() override { file_.skip_checkpoint_on_close(); }
  bool still_at_path() const override { return file_.still_at_path(); }
  void forget(const std::vector<std::string>& keys) override { file_.forget(keys); }

 private:
  File file_;
};

}  // namespace eng
