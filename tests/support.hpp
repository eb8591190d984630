#pragma once
// Shared test helpers: a temporary folder, and an engine on fixture scenes with a store of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/lang/texts.hpp"
#include "platform/system/events.hpp"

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

// Runs the real suzul binary headless on a script; captures stdout, stderr and the exit status.
struct RunResult {
  int status;
  std::string out;
  std::string err;
  std::vector<std::string> dumps() const;  // stdout's lines
};
RunResult run_suzul(const std::string& script, const std::vector<std::string>& args = {});

class EngineTest : public ::testing::Test {
 protected:
  void boot(const std::filesystem::path& scenes, std::uint64_t seed = 1);
  void TearDown() override;
  eng::Engine& engine() { return *engine_; }
  eng::Object& object(const std::string& name);
  void frames(int count, double dt = 1.0 / 60.0);
  // Every event of a kind since the last call, in order.
  std::vector<eng::Event> events(eng::EventKind kind);
  std::vector<std::string> texts(eng::EventKind kind);

  TempDir dir_;
  std::unique_ptr<eng::Engine> engine_;
  std::vector<eng::Event> seen_;
};

}  // namespace test
