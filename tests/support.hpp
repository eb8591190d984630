#pragma once
// Shared test helpers: a temporary folder, files, fields and operations by name, an engine on
// fixture scenes with a store of its own, and the game's main menu with its buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.hpp"
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/reflect.hpp"
#include "platform/core/world.hpp"
#include "platform/engine.hpp"
#include "platform/lang/texts.hpp"
#include "platform/store/store.hpp"
#include "platform/system/events.hpp"
#include "platform/ui/widgets.hpp"

namespace test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::filesystem::path fixtures(const std::string& folder);
std::filesystem::path game_scenes();
const eng::TextTables& game_texts();  // read once
// The game's scene files and every fixture scene the tests load (the deliberately broken aside).
std::vector<std::filesystem::path> scene_files();
std::string read_file(const std::filesystem::path& file);  // the whole file, byte for byte
std::string repeated(const std::string& piece, std::size_t times);

// Environment variables set to a value, or unset (nullopt), for the object's lifetime.
class ScopedEnvironment {
 public:
  using Values = std::map<std::string, std::optional<std::string>>;
  explicit ScopedEnvironment(std::initializer_list<Values::value_type> values)
      : ScopedEnvironment(Values(values)) {}
  explicit ScopedEnvironment(const Values& values);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  Values saved_;
};

// The left channel of a mixer's next `frames`, checking that the right one matches it.
std::vector<float> pull(eng::Mixer& mixer, std::size_t frames);

// The storage of a component's field by its registered name, as a scene or the driver sets it.
void* field_address(eng::Component& c, std::string_view name);
template <class T>
T& field(eng::Component& c, std::string_view name) {
  return *static_cast<T*>(field_address(c, name));
}
// Runs an operation of a component by its registered name, as a button's binding does.
void call(eng::Component& c, std::string_view operation, int value = 0);

// Runs the real suzul binary headless on a script; captures stdout, stderr and the exit status.
struct RunResult {
  int status;
  std::string out;
  std::string err;
  std::vector<std::string> dumps() const;  // stdout's lines
};
RunResult run_suzul(const std::string& script, const std::vector<std::string>& args = {});
// The real binary in its window (offscreen under ctest), interrupted after `seconds` as a closed
// window would be.
RunResult run_window(const std::vector<std::string>& args, int seconds);

// The real suzul binary headless in the background, reading its script as it is sent: a game that
// goes on running while another starts. Killed if still running when destroyed.
class RunningSuzul {
 public:
  explicit RunningSuzul(const std::vector<std::string>& args);
  ~RunningSuzul();
  RunningSuzul(const RunningSuzul&) = delete;
  RunningSuzul& operator=(const RunningSuzul&) = delete;

  void send(const std::string& lines);
  // Waits until its stdout (or stderr) holds `text`, for at most half a minute.
  bool wait_for_out(std::string_view text) const { return wait_for("out", text); }
  bool wait_for_err(std::string_view text) const { return wait_for("err", text); }
  RunResult finish();  // ends the script and waits for the exit

 private:
  bool wait_for(const std::string& stream, std::string_view text) const;

  TempDir dir_;
  int script_ = -1;
  pid_t pid_ = -1;
};

class EngineTest : public ::testing::Test {
 protected:
  void boot(const std::filesystem::path& scenes, std::uint64_t seed = 1);
  void TearDown() override;
  eng::Engine& engine() { return *engine_; }
  // Loads a scene now and runs its start hooks and first frame.
  void load(const std::string& scene) {
    engine().load_now(scene);
    frames(1);
  }
  eng::Object& object(const std::string& name);
  bool shown(const std::string& name) { return object(name).active(); }
  bool exists(const std::string& name) { return engine().world().find(name, false) != nullptr; }
  // The first component of type C on `name`.
  template <class C>
  C& component(const std::string& name) {
    if (C* c = object(name).find<C>()) return *c;
    throw std::runtime_error("no " + C::class_info->name + " on " + name);
  }
  // The first component of class `cls` on `holder`.
  eng::Component& component(const std::string& holder, const std::string& cls);
  std::string label(const std::string& name) { return component<eng::Text>(name).text; }
  std::optional<eng::StoreValue> stored(std::string_view key) { return engine().store().find(key); }
  // The scenes loaded since the last call, a load asked for between frames applied first.
  std::vector<std::string> scene_loads();
  void frames(int count, double dt = 1.0 / 60.0);
  // Every event of a kind since the last call, in order.
  std::vector<eng::Event> events(eng::EventKind kind);
  std::vector<std::string> texts(eng::EventKind kind);

  TempDir dir_;
  std::unique_ptr<eng::Engine> engine_;
  std::vector<eng::Event> seen_;
};

// The game's own scenes, on the main menu as the player meets it.
class GameMenu : public EngineTest {
 protected:
  void SetUp() override { boot(game_scenes()); }
  void open_menu();
  // A tap on the button, through its binding and value, as a player's finger gives it: down in
  // one frame, up in the next.
  void press(const std::string& name);
};

}  // namespace test
