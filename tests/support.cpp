/*
 * Gives tests two ways to drive the game: as a separate process, or as an engine inside the test.
 * For a process, a temporary folder receives the output files, which are read back into a
 * RunResult before the folder goes. For an engine, EngineTest boots one on a store in its own
 * folder, steps it frame by frame and sorts the events it raised. Lookups by name throw when
 * nothing matches, so a misspelt name ends the test with a message instead of a null pointer.
 */
#include "support.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/ads/simulated.hpp"
#include "platform/api.hpp"
#include "platform/core/object.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/widgets.hpp"

namespace test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "suzul-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so afterwards `pattern` holds the real
  // path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path fixtures(const std::string& folder) {
  return std::filesystem::path(SUZUL_TEST_DIR) / "fixtures" / folder;
}

std::filesystem::path game_scenes() {
  return std::filesystem::path(SUZUL_SOURCE_DIR) / "scenes";
}

const eng::TextTables& game_texts() {
  static const eng::TextTables tables = eng::TextTables::read(game_scenes() / "texts");
  return tables;
}

std::vector<std::filesystem::path> scene_files() {
  std::vector<std::filesystem::path> files;
  // Not recursive, so folders below the scenes, such as texts, are left out. Neither iteration
  // promises an order.
  for (const auto& e : std::filesystem::directory_iterator(game_scenes()))
    if (e.path().extension() == ".toml") files.push_back(e.path());
  for (const auto& e : std::filesystem::recursive_directory_iterator(fixtures("")))
    if (e.path().extension() == ".toml" && e.path().parent_path().filename() != "bad_scene")
      files.push_back(e.path());
  return files;
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

void set_environment(const ScopedEnvironment::Values& values) {
  for (const auto& [name, value] : values)
    value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const Values& values) {
  // Everything is saved before anything is set. The old value is copied because setenv may
  // invalidate getenv's pointer, and nullopt keeps "was unset" apart from "was empty", so the
  // destructor can restore either.
  for (const auto& [name, value] : values) {
    const char* old = std::getenv(name.c_str());
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  set_environment(values);
}

ScopedEnvironment::~ScopedEnvironment() {
  set_environment(saved_);
}

std::vector<float> pull(eng::Mixer& mixer, std::size_t frames) {
  // Prefilled with -9 so that a sample the mixer leaves unwritten stands out, where a 0 would pass
  // for silence.
  std::vector<float> stereo(2 * frames, -9.0f);
  mixer.mix(stereo);
  std::vector<float> left(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    // Samples are interleaved: frame 3 has its left at index 6 and its right at 7.
    left[i] = stereo[2 * i];
    EXPECT_EQ(stereo[2 * i + 1], left[i]);
  }
  return left;
}

void* field_address(eng::Component& c, std::string_view name) {
  const eng::FieldInfo* field = c.info().field(name);
  if (!field) throw std::runtime_error(c.info().name + " has no field " + std::string(name));
  // The pointer carries no type. field<T> casts it unchecked, so T must be the field's real type.
  return field->address(c);
}

void call(eng::Component& c, std::string_view operation, int value) {
  const eng::Operation* found = c.info().operation(operation);
  if (!found)
    throw std::runtime_error(c.info().name + " has no operation " + std::string(operation));
  found->call(c, value);
}

std::vector<std::string> RunResult::dumps() const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

namespace {

// `command` (the binary and what it always takes) with `args`, in `dir`, its output captured.
RunResult run_in(const TempDir& dir, std::string command, const std::vector<std::string>& args) {
  bool has_store = false;
  for (const std::string& a : args) {
    command += " '" + a + "'";
    has_store = has_store || a == "--store";
  }
  // Without a store among the arguments, the run gets one in `dir`, so it starts with no saved
  // state from other runs.
  if (!has_store) command += " --store '" + (dir / "store.sqlite").string() + "'";
  command += " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
  const int raw = std::system(command.c_str());
  // An exit code of 3 comes back from system as 768 and is unpacked to 3; a shell that could not
  // start or was ended by a signal gives -1.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir / "out"), read_file(dir / "err")};
}

}  // namespace

RunResult run_suzul(const std::string& script, const std::vector<std::string>& args) {
  TempDir dir;
  const auto script_file = dir / "script.txt";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the game starts.
  std::ofstream(script_file) << script;
  return run_in(
      dir, std::string(SUZUL_BINARY) + " --headless --script '" + script_file.string() + "'", args);
}

RunResult run_window(const std::vector<std::string>& args, int seconds) {
  TempDir dir;
  return run_in(dir, "timeout -s INT " + std::to_string(seconds) + " '" + SUZUL_BINARY + "'", args);
}

RunningSuzul::RunningSuzul(const std::vector<std::string>& args) {
  // A socket rather than a pipe: a write to a game that has ended fails instead of killing us.
  int pipe_ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipe_ends) != 0)
    throw std::runtime_error("cannot make a socket pair");
  const std::string out = (dir_ / "out").string(), err = (dir_ / "err").string();
  std::vector<std::string> words{SUZUL_BINARY, "--headless"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These point into the strings of `words`, which must therefore be complete by now and not
  // change before execv.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // The copy on stdin does not inherit close-on-exec, so it survives execv while the original
    // ends do not.
    dup2(pipe_ends[0], STDIN_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out_fd, STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and buffered output inherited from the test process.
    _exit(127);
  }
  // With the parent's copy closed, the game holds the only reading end, so sending fails once it
  // has exited.
  close(pipe_ends[0]);
  script_ = pipe_ends[1];
  if (pid_ < 0) throw std::runtime_error("cannot start " + words[0]);
}

RunningSuzul::~RunningSuzul() {
  if (script_ >= 0) close(script_);
  if (pid_ <= 0) return;
  // The child is killed and reaped before dir_ is removed. After finish() both members are -1 and
  // nothing is left to do here.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

void RunningSuzul::send(const std::string& lines) {
  if (::send(script_, lines.data(), lines.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(lines.size()))
    ADD_FAILURE() << "the game took no more of its script";
}

bool RunningSuzul::wait_for(const std::string& stream, std::string_view text) const {
  // 3000 waits of 10 ms make 30 s. The whole file is reread each time, so text written before the
  // call counts, and a file not yet created reads as empty.
  for (int wait = 0; wait < 3000; ++wait) {
    if (read_file(dir_ / stream).find(text) != std::string::npos) return true;
    usleep(10'000);
  }
  return false;
}

RunResult RunningSuzul::finish() {
  // Closing our end gives the game end of file on its script. The wait has no time limit, and
  // finish is to be called once, since it gives up both the socket and the pid.
  close(std::exchange(script_, -1));
  int raw = 0;
  waitpid(std::exchange(pid_, -1), &raw, 0);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir_ / "out"), read_file(dir_ / "err")};
}

void EngineTest::boot(const std::filesystem::path& scenes, std::uint64_t seed) {
  eng::EngineOptions options;
  options.scenes = scenes;
  // Scenes without a texts folder of their own borrow the game's.
  if (!std::filesystem::is_directory(scenes / "texts")) options.texts = game_scenes() / "texts";
  options.store = dir_ / "store.sqlite";
  options.seed = seed;
  engine_ = std::make_unique<eng::Engine>(options, std::make_unique<eng::SimulatedAds>());
  // The event queue is shared by the process, so this drops events from startup or an earlier
  // test.
  eng::events().take();
}

void EngineTest::TearDown() {
  engine_.reset();
}

eng::Object& EngineTest::object(const std::string& name) {
  eng::Object* o = engine().world().find(name, false);
  if (!o) throw std::runtime_error("no object named " + name);
  return *o;
}

void EngineTest::frames(int count, double dt) {
  for (int i = 0; i < count; ++i) engine().frame(dt);
}

std::vector<eng::Event> EngineTest::events(eng::EventKind kind) {
  // Draining the queue takes events of every kind, so the others wait in seen_ for a later call.
  // With Scene, another kind and Scene queued, asking for Scene returns two and keeps one.
  for (auto& e : eng::events().take()) seen_.push_back(std::move(e));
  std::vector<eng::Event> matching;
  for (const auto& e : seen_)
    if (e.kind == kind) matching.push_back(e);
  std::erase_if(seen_, [kind](const eng::Event& e) { return e.kind == kind; });
  return matching;
}

std::vector<std::string> EngineTest::scene_loads() {
  // Applied first so that the load's event is already queued when texts() collects.
  engine().apply_pending_load();
  return texts(eng::EventKind::Scene);
}

std::vector<std::string> EngineTest::texts(eng::EventKind kind) {
  std::vector<std::string> out;
  for (const auto& e : events(kind)) out.push_back(e.text);
  return out;
}

void GameMenu::open_menu() {
  load("anamenü");
}

void GameMenu::press(const std::string& name) {
  eng::Object& o = object(name);
  // A failed ASSERT returns from press only; the calling test carries on.
  ASSERT_TRUE(o.active()) << name << " is not on screen";
  eng::input().press(*o.find<eng::Button>());
  frames(2);
}

eng::Component& EngineTest::component(const std::string& holder, const std::string& cls) {
  const eng::ClassInfo* info = eng::Registry::get().find(cls);
  if (!info) throw std::runtime_error("no class " + cls);
  eng::Component* c = object(holder).find(*info);
  if (!c) throw std::runtime_error("no " + cls + " on " + holder);
  return *c;
}

}  // namespace test
