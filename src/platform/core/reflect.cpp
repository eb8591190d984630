#include "platform/core/reflect.hpp"

namespace eng {

std::string FieldInfo::target_name() const {
  return target && *target ? (*target)->name : "?";
}

const FieldInfo* ClassInfo::field(std::string_view field_name) const {
  for (const FieldInfo& f : fields)
    if (f.name == field_name) return &f;
  return nullptr;
}

const Operation* ClassInfo::operation(std::string_view operation_name) const {
  for (const Operation& op : operations)
    if (op.name == operation_name) return &op;
  return nullptr;
}

const FieldInfo* ClassInfo::field_at(Component& component, const void* address) const {
  for (const FieldInfo& f : fields)
    if (f.address(component) == address) return &f;
  return nullptr;
}

template <>
Registry& Registry::get() {
  static Registry registry;
  register_engine_classes();
  return registry;
}

}  // namespace eng
