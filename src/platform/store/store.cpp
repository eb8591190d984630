#include "platform/store/store.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/host.hpp"
#include "platform/store/store_file.hpp"

// Off for builds without threads (the browser): changes then go to the disk inline.
#ifndef SUZUL_STORE_THREADS
#define SUZUL_STORE_THREADS 1
#endif
#if SUZUL_STORE_THREADS
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace eng {
namespace {

constexpr double kHandOffInterval = 0.1;
// Six 1/60 s frames add up to a hair under 0.1 s.
constexpr double kTimeSlack = 1e-9;
#if SUZUL_STORE_THREADS
// Between two transactions the writer lets changes gather for this long of real time. A game at
// its own pace hands off every tenth of a second and never waits for it; a run faster than real
// time (the headless driver) no longer pays a transaction for every tenth of its game time.
constexpr auto kGatherTime = std::chrono::milliseconds(50);
#endif

std::int32_t rounded(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(std::lround(value));
}

std::int32_t as_int(const StoreValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) return *number;
  return rounded(std::get<float>(value));
}

float as_float(const StoreValue& value) {
  if (const auto* number = std::get_if<float>(&value)) return *number;
  return static_cast<float>(std::get<std::int32_t>(value));
}

StoreValue in_type_of(const StoreValue& held, const StoreValue& value) {
  if (std::holds_alternative<std::int32_t>(held)) return as_int(value);
  return as_float(value);
}

void put(StoreValues& values, std::string_view key, const StoreValue& value) {
  if (auto found = values.find(key); found != values.end()) {
    found->second = value;
  } else {
    values.emplace(key, value);
  }
}

// The newer value of a key wins.
void merge_newer(StoreValues& older, StoreValues&& newer) {
  newer.merge(older);
  older = std::move(newer);
}

}  // namespace

// Puts handed-off changes into the file. With threads it works on a thread of its own, so that no
// frame waits for the disk, and SQLite's automatic checkpoints happen there too. Changes that pile
// up while it writes or gathers go in together, as one transaction; an urgent hand-off (a
// commit) goes without gathering.
class Store::Writer {
 public:
  // Rows of `bad_keys` leave the file before anything else happens to it.
  Writer(const std::filesystem::path& file, StoreValues everything,
         const std::vector<std::string>& bad_keys, OwnerLock& owner)
      : path_(file),
        owner_(owner),
        file_(host::open_store_file(file)),
        everything_(std::move(everything)) {
    file_->forget(bad_keys);
#if SUZUL_STORE_THREADS
    thread_ = std::thread([this] { run(); });
#endif
  }
  ~Writer() {
    finish();
  }

  void hand_off(StoreValues changes, bool urgent) {
#if SUZUL_STORE_THREADS
    bool wake = urgent;
    {
      std::lock_guard lock(mutex_);
      merge_newer(queued_, std::move(changes));
      urgent_ = urgent_ || urgent;
      wake = wake || idle_;  // a gathering writer comes for them when its time is up
    }
    if (wake) wake_.notify_one();
#else
    (void)urgent;
    write(std::move(changes));
#endif
  }

  // When this returns, everything handed off is in the file or was refused; nothing more is
  // written after it.
  void finish() {
    if (finished_) return;
    finished_ = true;
#if SUZUL_STORE_THREADS
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
#endif
    if (!refused_.empty()) write({});
  }

  void close_as_if_killed() {
    finish();
    if (file_) file_->skip_checkpoint_on_close();
  }

  // What the writing side has to say: a refusal (the changes wait) or other news.
  struct Report {
    std::string text;
    bool refused;
  };
  std::optional<Report> take_report() {
#if SUZUL_STORE_THREADS
    std::lock_guard lock(mutex_);
#endif
    if (report_.text.empty()) return std::nullopt;
    return std::exchange(report_, {});
  }

 private:
  // A refused batch goes again with the next one, so nothing is lost to a full disk or a lock.
  void write(StoreValues changes) {
    merge_newer(refused_, std::move(changes));
    try {
      if (!file_ || !file_->still_at_path()) start_a_new_file();
      file_->write(refused_);
      for (auto& [key, value] : refused_) everything_.insert_or_assign(key, value);
      refused_.clear();
    } catch (const StoreError& error) {
      say({error.what(), true});
    }
  }

  // Writes into a file that someone removed or renamed would be lost at the next start.
  void start_a_new_file() {
    file_.reset();  // the old file gets what its log holds
    std::string aside;
    std::error_code ignored;
    const bool taken = std::filesystem::exists(path_, ignored);
    owner_.hold_file();  // what took its place may be another game's
    if (taken) {
      aside = "; moved what took its place to " + move_aside(path_).string();
      owner_.hold_file();
    }
    file_ = host::open_store_file(path_);
    file_->write(everything_);
    say({"store: " + path_.string() +
             " was removed or renamed while the game ran; wrote the whole store to a new file "
             "there" +
             aside,
         false});
  }

  void say(Report report) {
#if SUZUL_STORE_THREADS
    std::lock_guard lock(mutex_);
#endif
    if (report_.text.empty() || report.refused) report_ = std::move(report);
  }

#if SUZUL_STORE_THREADS
  void run() {
    std::unique_lock lock(mutex_);
    std::chrono::steady_clock::time_point last_write{};
    for (;;) {
      idle_ = true;
      wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
      idle_ = false;
      if (queued_.empty()) return;
      wake_.wait_until(lock, last_write + kGatherTime, [this] { return stopping_ || urgent_; });
      urgent_ = false;
      StoreValues changes = std::exchange(queued_, {});
      lock.unlock();
      last_write = std::chrono::steady_clock::now();
      write(std::move(changes));
      lock.lock();
    }
  }
#endif

  std::filesystem::path path_;
  OwnerLock& owner_;
  std::unique_ptr<StoreFile> file_;  // null while a new one could not be made
  StoreValues everything_;           // what the file holds, for a new one
  StoreValues refused_;              // only the writing side touches it
  Report report_;
  bool finished_ = false;
#if SUZUL_STORE_THREADS
  std::mutex mutex_;  // guards queued_, urgent_, idle_, stopping_ and report_
  std::condition_variable wake_;
  StoreValues queued_;
  bool urgent_ = false;
  bool idle_ = false;  // waiting for changes, not gathering them
  bool stopping_ = false;
  std::thread thread_;
#endif
};

namespace {

std::string bad_values_notice(const std::filesystem::path& file, const FileCheck& check) {
  std::string listed;
  for (const BadValue& bad : check.bad_values) listed += (listed.empty() ? "" : ", ") + bad.problem;
  return "store: " + file.string() + " holds " + listed + "; read as missing, and kept a copy of " +
         "the file as " + copy_aside(file).string();
}

std::vector<std::string> keys_of(const std::vector<BadValue>& bad) {
  std::vector<std::string> keys;
  for (const BadValue& value : bad) keys.push_back(value.key);
  return keys;
}

}  // namespace

Store::Store(const std::filesystem::path& file, bool wait_for_owner)
    : path_(file), lock_(std::make_unique<OwnerLock>(file, wait_for_owner)) {
  open();
}

Store::~Store() {
  close();
}

void Store::restart() {
  close();
  notice_.clear();
  unsaved_.clear();
  last_hand_off_.reset();
  open();
}

void Store::open() {
  FileCheck check = check_store_file(path_);
  if (!check.usable) {
    const std::filesystem::path aside = move_aside(path_);
    notice_ = "store: " + path_.string() + " " + check.problem + "; moved it to " + aside.string() +
              " and started empty";
  }
  if (!check.bad_values.empty()) notice_ = bad_values_notice(path_, check);
  lock_->hold_file();
  values_ = std::move(check.values);
  // Only once the copy is safe, so that the next start is clean.
  writer_ = std::make_unique<Writer>(path_, values_, keys_of(check.bad_values), *lock_);
}

void Store::close() {
  if (!writer_) return;
  hand_off(true);
  writer_->finish();
  if (auto report = writer_->take_report()) {
    std::fprintf(stderr, "%s%s\n", report->text.c_str(),
                 report->refused ? "; the last changes are lost" : "");
  }
  writer_.reset();
}

std::int32_t Store::get(Key<std::int32_t> key) const {
  const auto found = values_.find(key.name);
  return found == values_.end() ? 0 : as_int(found->second);
}

float Store::get(Key<float> key) const {
  const auto found = values_.find(key.name);
  return found == values_.end() ? 0.0f : as_float(found->second);
}

std::optional<StoreValue> Store::find(std::string_view name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void Store::write(std::string_view name, StoreValue value, bool typed) {
  if (const auto* number = std::get_if<float>(&value); number && std::isnan(*number)) {
    throw StoreError("store: \"" + std::string(name) + "\" cannot be set to NaN");
  }
  const auto held = values_.find(name);
  if (held == values_.end()) {
    values_.emplace(name, value);
    put(unsaved_, name, value);
    return;
  }
  const StoreValue converted = typed ? value : in_type_of(held->second, value);
  if (converted == held->second) return;
  held->second = converted;
  put(unsaved_, name, converted);
}

void Store::end_frame(double unscaled_time) {
  throw_refused_write();
  if (unsaved_.empty()) return;
  if (last_hand_off_) {
    // A clock that went back is taken as having waited long enough.
    const double waited = unscaled_time - *last_hand_off_;
    if (waited >= 0 && waited < kHandOffInterval - kTimeSlack) return;
  }
  hand_off(false);
  last_hand_off_ = unscaled_time;
}

void Store::commit() {
  throw_refused_write();
  hand_off(true);
}

void Store::crash() {
  if (!writer_) return;
  writer_->close_as_if_killed();
  writer_.reset();
}

void Store::hand_off(bool urgent) {
  if (!writer_ || unsaved_.empty()) return;
  writer_->hand_off(std::exchange(unsaved_, {}), urgent);
}

void Store::throw_refused_write() {
  if (!writer_) return;
  if (auto report = writer_->take_report()) {
    throw StoreError(report->text + (report->refused
                                         ? "; the changes are kept and go again with the next ones"
                                         : ""));
  }
}

namespace {

std::filesystem::path data_home() {
  // Relative XDG paths are to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    return std::filesystem::path(home) / ".local" / "share";
  }
  throw StoreError("store: neither XDG_DATA_HOME nor HOME is set, so there is no place to keep it");
}

}  // namespace

std::string local_time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);
  return stamp.data();
}

std::filesystem::path default_store_path() {
  const std::filesystem::path folder = data_home() / "suzul";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw StoreError("store: cannot create " + folder.string() + ": " + error.message());
  return folder / "store.sqlite";
}

}  // namespace eng
