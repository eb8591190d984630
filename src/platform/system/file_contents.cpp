/*
 * Reads a file in binary blocks into one string, closing it on every way out.
 */
#include "platform/system/file_contents.hpp"

#include <cstdio>
#include <memory>

namespace eng {

std::optional<std::string> file_contents(const std::filesystem::path& file) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"),
                                                           std::fclose);
  if (!in) return std::nullopt;
  std::string bytes;
  char block[16384];
  while (const std::size_t got = std::fread(block, 1, sizeof block, in.get()))
    bytes.append(block, got);
  // fread gives 0 at the end and on an error alike. Only ferror tells them apart, and a file read
  // in part gives nothing, while an empty one gives an empty string.
  if (std::ferror(in.get())) return std::nullopt;
  return bytes;
}

}  // namespace eng
