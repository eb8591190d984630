#pragma once
#include <string>
#include <string_view>

#include "platform/audio/audio_source.hpp"
#include "platform/core/object.hpp"
#include "platform/time/routine.hpp"

namespace flight {

// How one gun's firing component names its fields, and how near its target must come.
struct FiringNames {
  std::string_view bullet, spawn_point, next_shot, interval, distance, target;
  float range;
};

// The scheme every gun fires by: once its interval has run out and its target is nearer than
// its range, it starts a new interval and copies a bullet at the muzzle.
class Firing {
 public:
  eng::Prefab bullet;
  eng::Ref<eng::Object> spawn_point;
  float interval = 0;
  float distance = 0;  // to the target, as of the latest frame update
  eng::Ref<eng::Object> target;

 protected:
  template <class T>
  static void describe_firing(eng::Fields<T>& f, const FiringNames& names) {
    f(std::string(names.bullet), own<T>(&Firing::bullet));
    f(std::string(names.spawn_point), own<T>(&Firing::spawn_point));
    f(std::string(names.next_shot), own<T>(&Firing::next_shot));
    f(std::string(names.interval), own<T>(&Firing::interval));
    f(std::string(names.distance), own<T>(&Firing::distance));
    f(std::string(names.target), own<T>(&Firing::target));
  }
  void measure(const eng::Object& gun);
  bool may_fire(float range) const;
  void begin_interval();
  void spawn_bullet() const;
  // The whole scheme in one frame update, for the guns that fire straight from it.
  void fire_when_ready(const eng::Object& gun, float range);

 private:
  template <class T, class M>
  static M T::*own(M Firing::*member) {
    return member;
  }
  float next_shot = 0;  // game time before which no shot may go
};

// Fires straight from its frame update: no delay, flash or sound.
template <const FiringNames& names>
class direct_firing : public eng::Behaviour<direct_firing<names>>, public Firing {
 public:
  static void describe(eng::Fields<direct_firing>& f) { describe_firing(f, names); }
  void update() override;
};

inline constexpr FiringNames kNewBehaviourScript{.bullet = "kursun",
                                                 .spawn_point = "kursunnrdncksn",
                                                 .next_shot = "ateszamanı",
                                                 .interval = "atesgecensüre",
                                                 .distance = "mesafe2",
                                                 .target = "karakter2",
                                                 .range = 4.0f};
inline constexpr FiringNames kKckkursunkontrol{.bullet = "kckkursun",
                                               .spawn_point = "kckkursunnrdncksn",
                                               .next_shot = "kckateszamanı",
                                               .interval = "kckatesgecensüre",
                                               .distance = "kckmesafe",
                                               .target = "kckkarakter",
                                               .range = 3.0f};
inline constexpr FiringNames kKursunkontrol{.bullet = "kursun",
                                            .spawn_point = "kursunnrdncksn",
                                            .next_shot = "ateszamanı",
                                            .interval = "atesgecensüre",
                                            .distance = "mesafe2",
                                            .target = "karakter2",
                                            .range = 5.0f};

}  // namespace flight

// The plain enemy gun, then the character's own gun, which fires by itself.
#define DIRECT_FIRING_FAMILY(X)                                             \
  X(NewBehaviourScript, flight::direct_firing<flight::kNewBehaviourScript>) \
  X(kckkursunkontrol, flight::direct_firing<flight::kKckkursunkontrol>)

DIRECT_FIRING_FAMILY(SUZUL_DECLARE_MEMBER)

// The full enemy gun: each frame starts a shot that waits a second, then fires with a muzzle
// flash and a sound if the gun is ready by then.
class kursunkontrol : public eng::Behaviour<kursunkontrol>, public flight::Firing {
 public:
  eng::Prefab gunfire;
  eng::Ref<eng::AudioSource> atıs;

  static void describe(eng::Fields<kursunkontrol>& f);
  void start() override;
  void update() override;

 private:
  eng::Routine ates();
};
