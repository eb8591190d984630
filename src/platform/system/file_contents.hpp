#pragma once
// A whole file's bytes through C's stdio: the browser build links no iostreams, whose locale
// machinery is a twentieth of the page's code.
#include <filesystem>
#include <optional>
#include <string>

namespace eng {

// The file's bytes, or none when it cannot be opened or read.
std::optional<std::string> file_contents(const std::filesystem::path& file);

}  // namespace eng
