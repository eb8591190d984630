#pragma once
// Every hook, operation, routine step and event handler runs under a guard: a broken reference
// (or any other failure) ends that one step, is recorded as an error event, and the frame goes on.
#include <exception>
#include <utility>

#include "platform/core/component.hpp"

namespace eng {

void report_failure(Component& component, std::exception_ptr failure);

template <class F>
bool guarded(Component& component, F&& step) {
  try {
    std::forward<F>(step)();
    return true;
  } catch (...) {
    report_failure(component, std::current_exception());
    return false;
  }
}

}  // namespace eng
