#pragma once
// The nine enemy guns' health: small bullets wear the shown gun down, and at zero it explodes,
// pays its reward and hands over to the next gun. One class template, one table row per gun.
#include <array>
#include <string_view>

#include "platform/audio/audio_source.hpp"
#include "platform/core/object.hpp"
#include "platform/core/statics.hpp"
#include "state/shared.hpp"

namespace guns {

// What each registered field of a gun stands for; the scene names them per gun.
enum class GunField { bar, further, boom, firing, own, next, sound, transform };

struct NamedField {
  GunField role;
  std::string_view name;
};
using GunFields = std::array<NamedField, 7>;

struct GunRow {
  int number;
  eng::Static<float>* health;  // declared on the gun's bar class
  float damage;                // per small bullet
  float score_reward;
  float diamond_reward;
  GunFields fields;  // in declaration order
  // The steps in which guns differ.
  bool hit_records_progress = false;  // every hit stores "can1" and the continue point 1
  bool own_explosion_sound = true;    // else the explosion is heard through can.patlamaseskont
  bool explodes_at_start = false;     // plays its explosion sound at its start hook
  bool holds_continue_point = true;   // writes its number as the continue point every frame
  bool guards_firing = true;  // the character's gun is switched off while the guns change over
  bool wins_level = false;
  bool shows_next = true;
};

// Guns 2 to 9 declare their seven fields in one order.
constexpr GunFields later_gun_fields(std::string_view bar, std::string_view further,
                                     std::string_view own, std::string_view next) {
  return {{{GunField::bar, bar},
           {GunField::further, further},
           {GunField::boom, "boom"},
           {GunField::firing, "atesdurdur"},
           {GunField::own, own},
           {GunField::next, next},
           {GunField::sound, "patlama"}}};
}

inline constexpr GunRow kGun1{.number = 1,
                              .health = &shared::canbarı::can,
                              .damage = 10,
                              .score_reward = 75,
                              .diamond_reward = 20,
                              .fields = {{{GunField::own, "silah"},
                                          {GunField::bar, "canbar"},
                                          {GunField::next, "slh"},
                                          {GunField::further, "can1"},
                                          {GunField::firing, "atesdurdur"},
                                          {GunField::boom, "boom"},
                                          {GunField::transform, "guntransform"}}},
                              .hit_records_progress = true,
                              .own_explosion_sound = false,
                              .holds_continue_point = false,
                              .guards_firing = false};
inline constexpr GunRow kGun2{.number = 2,
                              .health = &shared::canbar2::can2,
                              .damage = 10,
                              .score_reward = 125,
                              .diamond_reward = 30,
                              .fields = later_gun_fields("canbarı2", "caniki", "silh", "silhh"),
                              .explodes_at_start = true};
inline constexpr GunRow kGun3{.number = 3,
                              .health = &shared::canbar3::can3,
                              .damage = 10,
                              .score_reward = 175,
                              .diamond_reward = 30,
                              .fields = later_gun_fields("canbarı3", "canuc", "silah", "silahh")};
inline constexpr GunRow kGun4{.number = 4,
                              .health = &shared::canbar4::can4,
                              .damage = 10,
                              .score_reward = 175,
                              .diamond_reward = 30,
                              .fields = later_gun_fields("canbarı4", "candort", "silh", "silhh")};
inline constexpr GunRow kGun5{.number = 5,
                              .health = &shared::canbar5::can5,
                              .damage = 20,
                              .score_reward = 175,
                              .diamond_reward = 30,
                              .fields = later_gun_fields("canbarı5", "canbes", "silh", "silhh")};
inline constexpr GunRow kGun6{.number = 6,
                              .health = &shared::canbarı6::can6,
                              .damage = 10,
                              .score_reward = 225,
                              .diamond_reward = 50,
                              .fields = later_gun_fields("canbarıı6", "canaltı", "silh", "silhh")};
inline constexpr GunRow kGun7{.number = 7,
                              .health = &shared::canabrı7::can7,
                              .damage = 10,
                              .score_reward = 275,
                              .diamond_reward = 90,
                              .fields = later_gun_fields("canbarı7", "canyedı", "silh", "silhh")};
inline constexpr GunRow kGun8{.number = 8,
                              .health = &shared::canbarı8::can8,
                              .damage = 10,
                              .score_reward = 300,
                              .diamond_reward = 90,
                              .fields = later_gun_fields("canbarıa8", "cansekz", "silh", "silhh")};
// The last gun: no gun follows, its next-gun field is declared like the others' and never used.
inline constexpr GunRow kGun9{.number = 9,
                              .health = &shared::canabrı9::can9,
                              .damage = 10,
                              .score_reward = 1000,
                              .diamond_reward = 300,
                              .fields = later_gun_fields("canbarı9", "candokz", "silh", "silhh"),
                              .wins_level = true,
                              .shows_next = false};

struct no_shared_statics {};

}  // namespace guns

// The health component of one gun; `Shared` is the block of statics the class owns.
template <const guns::GunRow& row, class Shared = guns::no_shared_statics>
class gun_health : public eng::Behaviour<gun_health<row, Shared>>, public Shared {
 public:
  static void describe(eng::Fields<gun_health>& f);
  void start() override;
  void update() override;
  void on_trigger(eng::Collider& other) override;

 private:
  void destroy_gun();
  void hand_over();

  eng::Ref<eng::Object> bar;      // the health bar object
  eng::Ref<eng::Object> further;  // the rest of the health display
  eng::Prefab boom;
  eng::Ref<eng::Object> atesdurdur;  // carries the character's firing component
  eng::Ref<eng::Object> own;
  eng::Ref<eng::Object> next;
  eng::Ref<eng::AudioSource> patlama;
  eng::Ref<eng::Object> guntransform;  // kept for the scene; nothing uses it
};

// One line per gun: its class name, then its class.
#define GUN_HEALTH_FAMILY(X)                   \
  X(can, gun_health<guns::kGun1, shared::can>) \
  X(can2, gun_health<guns::kGun2>)             \
  X(can3, gun_health<guns::kGun3>)             \
  X(can4, gun_health<guns::kGun4>)             \
  X(can5, gun_health<guns::kGun5>)             \
  X(can6, gun_health<guns::kGun6>)             \
  X(can7, gun_health<guns::kGun7>)             \
  X(can8, gun_health<guns::kGun8>)             \
  X(can9, gun_health<guns::kGun9>)

GUN_HEALTH_FAMILY(SUZUL_DECLARE_MEMBER)
