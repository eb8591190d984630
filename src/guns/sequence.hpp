#pragma once
// Which gun a freshly loaded play field shows, and the continue point: the gun reached, so that a
// continued run goes on there.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/object.hpp"
#include "state/shared.hpp"

// The nine guns in order, as every component that handles all of them names them.
class gun_line {
 public:
  eng::Ref<eng::Object> gun1, gun2, gun3, gun4, gun5, gun6, gun7, gun8, gun9;

 protected:
  using GunRef = eng::Ref<eng::Object> gun_line::*;
  static constexpr std::array<GunRef, 9> guns() {
    return {&gun_line::gun1, &gun_line::gun2, &gun_line::gun3, &gun_line::gun4, &gun_line::gun5,
            &gun_line::gun6, &gun_line::gun7, &gun_line::gun8, &gun_line::gun9};
  }
  template <class T>
  static void describe_guns(eng::Fields<T>& f) {
    int number = 1;
    for (GunRef gun : guns())
      f("gun" + std::to_string(number++), static_cast<eng::Ref<eng::Object> T::*>(gun));
  }
  // Hides the guns before gun `k`, then shows gun `k`; a number outside 1 to 9 shows nothing.
  void show_gun(int k);
};

// Starts the play field at gun 1, or carries out a pending continue at the gun reached.
class devamet : public eng::Behaviour<devamet>, public shared::devamet, public gun_line {
 public:
  static void describe(eng::Fields<devamet>& f) { describe_guns(f); }
  void start() override;
  void update() override;
};

// Shows the gun of the stored continue point once; the pending continue is not its business.
class silahkontrol : public eng::Behaviour<silahkontrol>, public gun_line {
 public:
  static void describe(eng::Fields<silahkontrol>& f) { describe_guns(f); }
  void start() override;
};

class silahsıfırlama : public eng::Behaviour<silahsıfırlama> {
 public:
  static void describe(eng::Fields<silahsıfırlama>&) {}
  void start() override;
};

namespace guns {

struct HookRow {
  std::string_view field;
};

inline constexpr HookRow kHook2{"gun"};
inline constexpr HookRow kHook3{"gun3"};
inline constexpr HookRow kHook4{"gund4"};
inline constexpr HookRow kHook5{"gunbes"};
inline constexpr HookRow kHook6{"gunn6"};
inline constexpr HookRow kHook7{"gunn7"};
inline constexpr HookRow kHook8{"gunn8"};
inline constexpr HookRow kHook9{"gunn9"};

}  // namespace guns

// Hides one of guns 2 to 9 when the play field starts.
template <const guns::HookRow& row>
class gun_hook : public eng::Behaviour<gun_hook<row>> {
 public:
  static void describe(eng::Fields<gun_hook>& f) { f(std::string(row.field), &gun_hook::gun); }
  void start() override;

 private:
  eng::Ref<eng::Object> gun;
};

// One line per hook: its class name, then its class.
#define GUN_HOOK_FAMILY(X)        \
  X(gun2, gun_hook<guns::kHook2>) \
  X(Gun3, gun_hook<guns::kHook3>) \
  X(gun4, gun_hook<guns::kHook4>) \
  X(gun5, gun_hook<guns::kHook5>) \
  X(gun6, gun_hook<guns::kHook6>) \
  X(gun7, gun_hook<guns::kHook7>) \
  X(gun8, gun_hook<guns::kHook8>) \
  X(gun9, gun_hook<guns::kHook9>)

GUN_HOOK_FAMILY(SUZUL_DECLARE_MEMBER)
