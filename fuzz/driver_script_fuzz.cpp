// libFuzzer's entry for fuzz::driver_script (see targets.hpp).
#include "targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::driver_script(data, size);
  return 0;
}
