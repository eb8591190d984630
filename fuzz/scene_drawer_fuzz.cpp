// libFuzzer's entry for fuzz::scene_drawer (see targets.hpp).
#include "targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::scene_drawer(data, size);
  return 0;
}
