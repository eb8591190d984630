#pragma once
// Every component class lists its fields and operations once, by their own names: the scene
// loader sets fields from that table, the driver reads and writes them, the dump prints them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/handle.hpp"
#include "platform/core/registry.hpp"

namespace eng {

class Component;
class Object;

// A template object: a stored object that spawning copies into the scene.
class Prefab : public Ref<Object> {
 public:
  using Ref<Object>::Ref;
};

// The name of a picture under art/sprites (without .svg); empty shows nothing.
struct Sprite {
  std::string name;
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

// "#rrggbb" or "#rrggbbaa" in the scene files; a field of std::optional<Color> may be "" (none).
struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// A field whose value is one of a few words is an enum class whose words, in the enum's order,
// are given once beside it by a function found by argument-dependent lookup:
//   enum class FillMethod { horizontal, vertical };
//   constexpr std::array<std::string_view, 2> words_of(FillMethod) { return {"horizontal", …}; }
template <class E>
concept Choice = std::is_enum_v<E> && requires(E e) {
  words_of(e);
};

template <Choice E>
inline constexpr auto kWordsOf = words_of(E{});

template <Choice E>
std::span<const std::string_view> words() {
  return kWordsOf<E>;
}

// The index of `word` in `list`, or none.
std::optional<int> word_index(std::span<const std::string_view> list, std::string_view word);
// "a, b or c", for messages.
std::string word_list(std::span<const std::string_view> list);

template <Choice E>
std::optional<E> choice(std::string_view word) {
  const std::optional<int> i = word_index(words<E>(), word);
  return i ? std::optional<E>(static_cast<E>(*i)) : std::nullopt;
}

template <Choice E>
std::string_view word_of(E value) {
  return kWordsOf<E>[static_cast<std::size_t>(value)];
}

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Sprite,
  Vec2,
  ObjectRef,
  ComponentRef,
  Prefab,
  Choice,      // an enum class with its words
  Color,       // Color
  ColorOrNone  // std::optional<Color>
};

struct ClassInfo;

// The numbers a number field takes: every finite float, unless the field states narrower bounds.
struct NumberRange {
  double least = -std::numeric_limits<float>::max();
  double most = std::numeric_limits<float>::max();
};

// A member pointer kept as bytes beside the one function that knows its type: a std::function
// per field would make each field's registration code of its own.
struct MemberBytes {
  alignas(std::max_align_t) std::array<std::byte, 16> bytes{};

  template <class P>
  static MemberBytes of(P member) {
    static_assert(sizeof(P) <= sizeof(bytes) && std::is_trivially_copyable_v<P>);
    MemberBytes kept;
    std::memcpy(kept.bytes.data(), &member, sizeof member);
    return kept;
  }
  template <class P>
  P as() const {
    P member;
    std::memcpy(&member, bytes.data(), sizeof member);
    return member;
  }
};

struct FieldInfo {
  std::string name;
  FieldKind kind;
  MemberBytes member;
  void* (*address_in)(Component&, const MemberBytes&) = nullptr;
  Component* (*find_on)(Object&) = nullptr;          // component references: the first fitting one
  const ClassInfo* const* target = nullptr;          // component references: the class they expect
  std::span<const std::string_view> words;           // choices: the words, in the enum's order
  std::string (*check)(std::string_view) = nullptr;  // strings: what is wrong with a value
  NumberRange range;                                 // numbers: the values it takes
  void* address(Component& component) const { return address_in(component, member); }
  std::string target_name() const;
};

struct Operation {
  std::string name;
  bool takes_int;
  MemberBytes member;
  void (*call_in)(Component&, int, const MemberBytes&) = nullptr;
  void call(Component& component, int value) const { call_in(component, value, member); }
};

struct ClassInfo {
  std::string name;
  std::unique_ptr<Component> (*create)() = nullptr;
  std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<Operation> operations;

  const FieldInfo* field(std::string_view field_name) const;
  const Operation* operation(std::string_view operation_name) const;
  // The field whose storage is at `address` in `component`, for error messages.
  const FieldInfo* field_at(Component& component, const void* address) const;
};

// Out of line, so that a class's description compiles to a row of calls.
FieldInfo& add_field(ClassInfo& info, std::string_view name, FieldKind kind, MemberBytes member,
                     void* (*address_in)(Component&, const MemberBytes&));
void add_operation(ClassInfo& info, std::string_view name, bool takes_int, MemberBytes member,
                   void (*call_in)(Component&, int, const MemberBytes&));

void register_engine_classes();

// The component classes by name; it holds the engine's own from its first use.
using Registry = RegistryOf<ClassInfo>;
template <>
Registry& Registry::get();

template <class T>
constexpr FieldKind kind_of();

template <class T>
class Fields {
 public:
  explicit Fields(ClassInfo& info) : info_(info) {}

  template <class M>
  Fields& operator()(std::string_view name, M T::*member) {
    FieldInfo& field = add_field(info_, name, kind_of<M>(), MemberBytes::of(member),
                                 [](Component& c, const MemberBytes& m) -> void* {
                                   return &(static_cast<T&>(c).*m.as<M T::*>());
                                 });
    if constexpr (std::is_base_of_v<RefBase, M> && !std::is_same_v<M, Prefab> &&
                  !std::is_same_v<M, Ref<Object>>) {
      using Target = std::remove_cvref_t<decltype(*std::declval<M>())>;
      field.find_on = [](Object& o) -> Component* { return find_component<Target>(o); };
      field.target = &Target::class_info;  // read later: it may register after this class
    }
    if constexpr (std::is_enum_v<M>) field.words = words<M>();
    return *this;
  }

  // A string field whose values `check` vets (it returns what is wrong, empty when nothing is).
  Fields& operator()(std::string_view name, std::string T::*member,
                     std::string (*check)(std::string_view)) {
    (*this)(name, member);
    info_.fields.back().check = check;
    return *this;
  }

  // A number field that takes only the values of `range`.
  Fields& operator()(std::string_view name, float T::*member, NumberRange range) {
    (*this)(name, member);
    info_.fields.back().range = range;
    return *this;
  }

  Fields& operation(std::string_view name, void (T::*op)(int)) {
    using Op = void (T::*)(int);
    add_operation(info_, name, true, MemberBytes::of(op),
                  [](Component& c, int value, const MemberBytes& m) {
                    (static_cast<T&>(c).*m.as<Op>())(value);
                  });
    return *this;
  }
  Fields& operation(std::string_view name, void (T::*op)()) {
    using Op = void (T::*)();
    add_operation(
        info_, name, false, MemberBytes::of(op),
        [](Component& c, int, const MemberBytes& m) { (static_cast<T&>(c).*m.as<Op>())(); });
    return *this;
  }

 private:
  template <class C>
  static Component* find_component(Object& o);
  ClassInfo& info_;
};

template <class T>
constexpr FieldKind kind_of() {
  if constexpr (std::is_same_v<T, bool>)
    return FieldKind::Bool;
  else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::int32_t>)
    return FieldKind::Int;
  else if constexpr (std::is_same_v<T, float>)
    return FieldKind::Float;
  else if constexpr (std::is_same_v<T, std::string>)
    return FieldKind::String;
  else if constexpr (std::is_same_v<T, Sprite>)
    return FieldKind::Sprite;
  else if constexpr (std::is_same_v<T, glm::vec2>)
    return FieldKind::Vec2;
  else if constexpr (std::is_same_v<T, Prefab>)
    return FieldKind::Prefab;
  else if constexpr (std::is_same_v<T, Ref<Object>>)
    return FieldKind::ObjectRef;
  else if constexpr (std::is_base_of_v<RefBase, T>)
    return FieldKind::ComponentRef;
  else if constexpr (Choice<T>) {
    static_assert(std::is_same_v<std::underlying_type_t<T>, int>, "choices are stored as int");
    return FieldKind::Choice;
  } else if constexpr (std::is_same_v<T, Color>)
    return FieldKind::Color;
  else if constexpr (std::is_same_v<T, std::optional<Color>>)
    return FieldKind::ColorOrNone;
  else
    static_assert(sizeof(T) == 0, "field type the scene files cannot hold");
}

// Registers component class T under `name`; T provides `static void describe(Fields<T>&)`.
template <class T>
const ClassInfo& register_class(std::string name) {
  register_engine_classes();  // game classes refer to engine ones while they describe themselves
  ClassInfo info;
  info.name = std::move(name);
  info.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  info.clone = [](const Component& c) -> std::unique_ptr<Component> {
    return std::make_unique<T>(static_cast<const T&>(c));
  };
  Fields<T> fields(info);
  T::describe(fields);
  T::class_info = &Registry::get().add(std::move(info));
  return *T::class_info;
}

// Keeps a registration for when the registry is first read rather than while the program starts:
// the page starts in short steps, and describing every class at once is not one.
bool register_later(void (*registration)());
// Makes up to `count` of the registrations kept (the engine's own classes first, all at once);
// true while some are left.
bool register_some(std::size_t count);

}  // namespace eng

// Registers a game component class under a name of its own (SUZUL_COMPONENT: its own name).
#define SUZUL_COMPONENT_AS(T, name)                   \
  [[maybe_unused]] static const bool registered_##T = \
      ::eng::register_later([] { ::eng::register_class<T>(name); })
#define SUZUL_COMPONENT(T) SUZUL_COMPONENT_AS(T, #T)

// A family of classes is one template; each member is one line of the family's list,
// X(name, template<arguments>), at global scope. The header expands the list with
// SUZUL_DECLARE_MEMBER (the name, instantiated elsewhere), the template's source file with
// SUZUL_DEFINE_MEMBER (instantiated there and registered under its name).
#define SUZUL_DECLARE_MEMBER(name, ...) \
  extern template class __VA_ARGS__;    \
  using name = __VA_ARGS__;
#define SUZUL_DEFINE_MEMBER(name, ...) \
  template class __VA_ARGS__;          \
  SUZUL_COMPONENT(name);
