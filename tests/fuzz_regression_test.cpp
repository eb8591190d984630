// Every input that once failed a fuzz target, replayed under the ordinary sanitizers.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "../fuzz/targets.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;

// A folder that replays nothing would pass without testing anything: each holds one at least.
void replay(const char* folder, void (*target)(const std::uint8_t*, std::size_t)) {
  const fs::path inputs = fs::path(SUZUL_TEST_DIR) / ".." / "fuzz" / "regressions" / folder;
  int replayed = 0;
  for (const auto& entry : fs::directory_iterator(inputs)) {
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = test::read_file(entry.path());
    target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++replayed;
  }
  EXPECT_GT(replayed, 0) << "no input in " << inputs;
  fuzz::let_go();  // the tests after this one make engines of their own
}

TEST(FuzzRegressions, SceneReader) {
  replay("scene", fuzz::scene_reader);
}
TEST(FuzzRegressions, SceneDrawer) {
  replay("draw", fuzz::scene_drawer);
}
TEST(FuzzRegressions, DriverScript) {
  replay("driver", fuzz::driver_script);
}
TEST(FuzzRegressions, StoreReader) {
  replay("store", fuzz::store_reader);
}

}  // namespace
