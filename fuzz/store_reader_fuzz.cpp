// libFuzzer's entry for fuzz::store_reader (see targets.hpp).
#include "targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::store_reader(data, size);
  return 0;
}
