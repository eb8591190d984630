/*
 * Turns the command line into an Options and finds the folder the game reads its data from.
 * parse_options walks argv once from left to right and throws at the first bad argument, so a
 * caller gets either a complete result or none. data_folder works on its own and reads no option.
 */
#include "app/options.hpp"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace app {

const char* usage() {
  return "usage: suzul [--headless] [--script FILE] [--store PATH] [--wait] [--seed N] [--scenes "
         "DIR] [--date YYYY-MM-DD]\n";
}

Options parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument and moves i onto it, so the loop's ++i then steps past it. The text
    // is not examined: "--script --wait" takes "--wait" as the file.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--script") {
      o.script = value();
    } else if (arg == "--store") {
      o.store = value();
      if (o.store->empty()) throw std::invalid_argument("--store needs a file, not \"\"");
    } else if (arg == "--wait") {
      o.wait = true;
    } else if (arg == "--scenes") {
      o.scenes = value();
    } else if (arg == "--date") {
      const std::string text = value();
      o.date = eng::parse_date(text);
      if (!o.date)
        throw std::invalid_argument("--date needs a day as YYYY-MM-DD, not \"" + text + "\"");
    } else if (arg == "--seed") {
      const std::string text = value();
      std::uint64_t seed;
      // An unsigned from_chars accepts no sign or leading space and reports overflow through ec.
      // For "12x" it succeeds but stops at the x, which only the ptr comparison catches.
      const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
      if (ec != std::errc() || ptr != text.data() + text.size())
        throw std::invalid_argument("--seed needs a whole number, not \"" + text + "\"");
      o.seed = seed;
    } else {
      throw std::invalid_argument("unknown option \"" + std::string(arg) + "\"");
    }
  }
  // Checked after the loop, so the two options may come in either order.
  if (o.script && !o.headless) throw std::invalid_argument("--script needs --headless");
  return o;
}

std::filesystem::path data_folder(const char* argv0) {
  std::error_code ec;
  const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  const auto base = ec ? std::filesystem::path(argv0).parent_path() : exe.parent_path();
  const auto installed = base / ".." / "share" / "suzul";
  if (std::filesystem::is_directory(installed / "scenes", ec)) return installed;
  return SUZUL_SOURCE_DIR;
}

}  // namespace app
