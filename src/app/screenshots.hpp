#pragma once
// The driver's screenshots: drawn in software at 1080×1920 by one renderer kept for the whole
// process, so that a screenshot shows what a long session shows, and written as PNG files.
#include <filesystem>
#include <memory>
#include <string>

namespace eng {
class Engine;
}

namespace app {

class Screenshots {
 public:
  explicit Screenshots(std::filesystem::path sprites);
  ~Screenshots();
  Screenshots(const Screenshots&) = delete;
  Screenshots& operator=(const Screenshots&) = delete;

  // Draws the current frame (and any advertisement over it) into `file`; an error text or "".
  std::string take(eng::Engine& engine, const std::string& file);

 private:
  struct Canvas;
  std::filesystem::path sprites_;
  std::unique_ptr<Canvas> canvas_;  // made at the first screenshot
};

}  // namespace app
