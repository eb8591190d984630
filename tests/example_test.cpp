// The example of docs/engine.md: it builds, runs as the docs say, and the docs show it as it is.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "blink/yanipsonen.hpp"
#include "support.hpp"

namespace {

const std::filesystem::path kExample = test::game_scenes().parent_path() / "examples" / "blink";

std::string text_of(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class Example : public test::EngineTest {};

TEST_F(Example, ThePictureBlinksAtItsPace) {
  boot(kExample);
  load("yanipsonen");  // its start and first frame
  const auto& blinker = component<yanıpsönen>("elmas");
  const auto& picture = component<eng::SpriteRenderer>("elmas");
  EXPECT_TRUE(picture.enabled());
  // 60 frames more at 1/60 s: a second of game time, four turns of 0.25 s.
  frames(60);
  EXPECT_EQ(blinker.kez, 4);
  EXPECT_TRUE(picture.enabled());
  frames(15);
  EXPECT_EQ(blinker.kez, 5);
  EXPECT_FALSE(picture.enabled());
}

// Every part of docs/engine.md's code blocks that opens with an example's path ("// examples/…"
// or "# examples/…") is in that file as it stands there.
TEST(ExampleDocs, ShowTheExampleAsItIs) {
  const std::filesystem::path root = kExample.parent_path().parent_path();
  std::istringstream docs(text_of(root / "docs" / "engine.md"));
  std::vector<std::pair<std::string, std::string>> parts;  // file, its lines shown
  bool in_block = false, in_part = false;
  for (std::string line; std::getline(docs, line);) {
    if (line.starts_with("```")) {
      in_block = !in_block;
      in_part = false;
    } else if (in_block && (line.starts_with("// examples/") || line.starts_with("# examples/"))) {
      parts.push_back({line.substr(line.find("examples/")), ""});
      in_part = true;
    } else if (in_part) {
      parts.back().second += line + "\n";
    }
  }
  ASSERT_EQ(parts.size(), 3u) << "the header, the source and the scene";
  for (const auto& [file, shown] : parts)
    EXPECT_NE(text_of(root / file).find(shown), std::string::npos)
        << file << " no longer reads as docs/engine.md shows it:\n"
        << shown;
}

}  // namespace
