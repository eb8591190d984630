#pragma once
// Shared statics: state that lives from program start to program end and survives scene loads.
// Each is registered once under its "Class.field" name with its start value, so that a program
// restart can reset all of them and the driver can print and set them.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/reflect.hpp"
#include "platform/core/registry.hpp"

namespace eng {

struct StaticInfo {
  std::string name;
  FieldKind kind;
  void* address;
  std::function<void()> reset;
  Component* (*find_on)(Object&) = nullptr;  // reference statics: the component they hold
  const ClassInfo* const* target = nullptr;
};

// Every shared static, by its "Class.field" name.
using Statics = RegistryOf<StaticInfo>;
// Puts every shared static back at its start value (an engine's start, a program restart).
void reset_statics();

template <class C>
Component* find_first(Object& o);  // defined with Object

template <class T>
class Static {
 public:
  Static(std::string name, T start) : value_(start), start_(start) {
    StaticInfo info{std::move(name), kind_of<T>(), &value_, [this] { value_ = start_; },
                    nullptr,         nullptr};
    if constexpr (kind_of<T>() == FieldKind::ComponentRef) {
      using Target = std::remove_cvref_t<decltype(*std::declval<T>())>;
      info.find_on = [](Object& o) -> Component* { return find_first<Target>(o); };
      info.target = &Target::class_info;
    }
    Statics::get().add(std::move(info));
  }
  Static(const Static&) = delete;
  Static& operator=(const Static&) = delete;

  operator const T&() const { return value_; }
  const T& operator*() const { return value_; }
  const T* operator->() const { return &value_; }
  Static& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }
  template <class U>
  Static& operator+=(U delta) {
    value_ += delta;
    return *this;
  }
  template <class U>
  Static& operator-=(U delta) {
    value_ -= delta;
    return *this;
  }

 private:
  T value_;
  T start_;
};

}  // namespace eng
