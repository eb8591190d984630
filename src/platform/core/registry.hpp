#pragma once
// The program's registries of named entries: the component classes, the shared statics and the
// store keys. Static initialisers fill them while the program starts; the first engine seals
// them, and from then on they are only read. So they are process-wide and never reset: every
// engine, one after another, reads the same ones.
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

template <class Entry>
class RegistryOf {
 public:
  static RegistryOf& get() {
    static RegistryOf registry;
    return registry;
  }

  // Entries keep their addresses for the rest of the program.
  const Entry& add(Entry entry) {
    if (sealed_)
      throw std::logic_error("\"" + entry.name + "\" was registered after an engine started");
    return entries_.emplace_back(std::move(entry));
  }
  const Entry* find(std::string_view name) const {
    return find_if([name](const Entry& e) { return e.name == name; });
  }
  template <class Match>
  const Entry* find_if(Match match) const {
    for (const Entry& e : entries_)
      if (match(e)) return &e;
    return nullptr;
  }
  const std::deque<Entry>& all() const { return entries_; }
  void seal() { sealed_ = true; }

 private:
  RegistryOf() = default;
  std::deque<Entry> entries_;
  bool sealed_ = false;
};

}  // namespace eng
