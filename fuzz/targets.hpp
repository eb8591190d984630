#pragma once
// What each fuzz target does with one input; shared by the libFuzzer targets and the regression
// test that replays every input that once failed.
#include <cstddef>
#include <cstdint>

namespace fuzz {

void scene_reader(const std::uint8_t* data, std::size_t size);   // parse, build, three frames
void scene_drawer(const std::uint8_t* data, std::size_t size);   // the same, then drawn twice
void driver_script(const std::uint8_t* data, std::size_t size);  // a whole script, run
void store_reader(const std::uint8_t* data, std::size_t size);   // bytes or rows as a file
// Ends the targets' engine and drawing, so that a process that goes on can make its own.
void let_go();

}  // namespace fuzz
