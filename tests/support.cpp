#include "support.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/ads/simulated.hpp"
#include "platform/core/object.hpp"

namespace test {

TempDir::TempDir() {
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() / ("suzul-test-" + std::to_string(seed()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path fixtures(const std::string& folder) {
  return std::filesystem::path(SUZUL_TEST_DIR) / "fixtures" / folder;
}

std::filesystem::path game_scenes() {
  return std::filesystem::path(SUZUL_SOURCE_DIR) / "scenes";
}

namespace {

std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::vector<std::string> RunResult::dumps() const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

RunResult run_suzul(const std::string& script, const std::vector<std::string>& args) {
  TempDir dir;
  const auto script_file = dir / "script.txt";
  std::ofstream(script_file) << script;
  std::string command =
      std::string(SUZUL_BINARY) + " --headless --script '" + script_file.string() + "'";
  bool has_store = false;
  for (const std::string& a : args) {
    command += " '" + a + "'";
    has_store = has_store || a == "--store";
  }
  if (!has_store) command += " --store '" + (dir / "store.sqlite").string() + "'";
  command += " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_all(dir / "out"), read_all(dir / "err")};
}

void EngineTest::boot(const std::filesystem::path& scenes, std::uint64_t seed) {
  eng::EngineOptions options;
  options.scenes = scenes;
  options.store = dir_ / "store.sqlite";
  options.seed = seed;
  engine_ = std::make_unique<eng::Engine>(options, std::make_unique<eng::SimulatedAds>());
  eng::events().take();
}

void EngineTest::TearDown() {
  engine_.reset();
  eng::events().take();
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
  for (auto& e : eng::events().take()) seen_.push_back(std::move(e));
  std::vector<eng::Event> matching;
  for (const auto& e : seen_)
    if (e.kind == kind) matching.push_back(e);
  std::erase_if(seen_, [kind](const eng::Event& e) { return e.kind == kind; });
  return matching;
}

std::vector<std::string> EngineTest::texts(eng::EventKind kind) {
  std::vector<std::string> out;
  for (const auto& e : events(kind)) out.push_back(e.text);
  return out;
}

}  // namespace test
