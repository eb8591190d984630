#include "platform/core/statics.hpp"

namespace eng {

Statics& Statics::get() {
  static Statics registry;
  return registry;
}

void Statics::reset_all() {
  for (const StaticInfo& s : all_) s.reset();
}

const StaticInfo* Statics::find(std::string_view name) const {
  for (const StaticInfo& s : all_)
    if (s.name == name) return &s;
  return nullptr;
}

const StaticInfo* Statics::at(const void* address) const {
  for (const StaticInfo& s : all_)
    if (s.address == address) return &s;
  return nullptr;
}

}  // namespace eng
