// Each gun's bullet pattern on the real play field: one template copy holds a volley of bullets,
// each flying straight along its own right axis, vanishing alone on the character and after its
// own four seconds, and the copy's holder goes after the last of them.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "dump.hpp"

// Named, as the unity build shares one anonymous namespace between test files.
namespace patterns_test {

using test::Json;

struct Bullet {
  long id = 0;
  std::string name;
  glm::vec2 position{0.0f};
  glm::vec2 velocity{0.0f};
  float rotation = 0;  // degrees
  float speed = 0;     // the bullet component's speed field
  float radius = 0;
  std::string kursun;  // the object its contact with the character destroys
};

glm::vec2 vec(const Json& v) {
  return {v[0].get<float>(), v[1].get<float>()};
}

const Json* component(const Json& object, const std::string& cls) {
  for (const Json& c : object["components"])
    if (c["class"] == cls) return &c["fields"];
  return nullptr;
}

Bullet bullet_of(const Json& o) {
  Bullet b;
  b.id = o["id"];
  b.name = o["name"];
  b.position = vec(o["position"]);
  b.rotation = o["rotation"];
  b.velocity = vec((*component(o, "rigidbody"))["velocity"]);
  b.radius = (*component(o, "collider"))["radius"];
  for (const auto& [cls, speed] : {std::pair{"kursunhız", "hız"}, std::pair{"kursunhız2", "hız2"},
                                   std::pair{"kursunhız3", "hız3"}})
    if (const Json* f = component(o, cls)) b.speed = (*f)[speed], b.kursun = (*f)["kursun"];
  return b;
}

// Gun N on screen with the character held still and unhurt; `aim` names what its aiming pivot
// turns to ("karakter" as in play).
std::string gun_on_screen(int gun, const std::string& aim) {
  const std::string n = std::to_string(gun);
  return "store kaldığısilah " + n + "\nstore devam 1\nload oyun\n" +
         "set karakter rigidbody gravity_scale 0\nset karakter rigidbody velocity 0,0\n"
         "set karakter kontrol kalancan 100\nset gun" +
         n + "nişan yapayzeka karakter " + aim + "\n";
}

// The first copy of the gun's bullet template in `dump`: its id and the bullets under it (the
// copy itself when it is a bullet).
struct Volley {
  long holder = 0;
  glm::vec2 at{0.0f};
  std::vector<Bullet> bullets;
};

Volley first_volley(const Json& dump, int gun) {
  Volley v;
  std::set<long> tree;
  for (const Json& o : dump["objects"]) {
    const bool root = o["copy_of"] == "mermi" + std::to_string(gun) && tree.empty();
    if (root) v.holder = o["id"], v.at = vec(o["position"]);
    if (!root && (o["parent"].is_null() || !tree.contains(o["parent"].get<long>()))) continue;
    tree.insert(o["id"].get<long>());
    if (const Json* c = component(o, "collider"); c && (*c)["tag"] == "kursun")
      v.bullets.push_back(bullet_of(o));
  }
  return v;
}

struct Watched {
  std::vector<Json> dumps;
  Volley volley;
  long seen_at = -1;  // the frame of the dump that shows it
};

// One run of `seconds` with a dump at its end (its events cover the whole run), and the gun's
// first volley as a second run shows it a frame after it was fired, once its bullets fly.
Watched watch(int gun, const std::string& aim, double seconds) {
  const std::string setup = gun_on_screen(gun, aim);
  const auto r = test::run_suzul(setup + "run " + std::to_string(seconds) + "\ndump\n");
  EXPECT_EQ(r.status, 0) << r.err;
  Watched w;
  w.dumps = test::dumps_of(r);
  for (const Json& d : w.dumps)
    for (const Json& e : d["events"])
      if (w.seen_at < 0 && e["kind"] == "spawn" && e["copy_of"] == "mermi" + std::to_string(gun))
        w.seen_at = e["frame"].get<long>() + 1;
  if (w.seen_at < 0) return w;
  const auto shown = test::run_suzul(setup + "frame " + std::to_string(w.seen_at) + "\ndump\n");
  EXPECT_EQ(shown.status, 0) << shown.err;
  w.volley = first_volley(test::dumps_of(shown).at(0), gun);
  return w;
}

// Frame of each object's spawn and destruction over the whole run.
struct Life {
  long born = -1, gone = -1;
};
Life life_of(const std::vector<Json>& dumps, long id) {
  Life l;
  for (const Json& d : dumps)
    for (const Json& e : d["events"]) {
      if (e["kind"] == "spawn" && e["object"] == id) l.born = e["frame"];
      if (e["kind"] == "destroy" && e["object"] == id) l.gone = e["frame"];
    }
  return l;
}

class Patterns : public ::testing::TestWithParam<int> {};

TEST_P(Patterns, EachBulletOfAVolleyFliesItsOwnWayAndVanishesByItself) {
  const int gun = GetParam();
  // Aimed at the upper edge, away from the still character: nothing is hit by chance.
  const Watched w = watch(gun, "üstsınır", 6.5);
  const Volley& v = w.volley;
  ASSERT_GE(v.bullets.size(), 2u) << "gun " << gun << " fires a pattern, not one bullet";
  const double dt = w.dumps.back()["time"].get<double>() / w.dumps.back()["frame"].get<double>();
  const Life holder = life_of(w.dumps, v.holder);
  for (const Bullet& b : v.bullets) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.kursun, b.name) << "a bullet that hits removes itself, not its volley";
    const float angle = glm::radians(b.rotation);
    EXPECT_NEAR(b.velocity.x, b.speed * std::cos(angle), 1e-3f) << "along its own right axis";
    EXPECT_NEAR(b.velocity.y, b.speed * std::sin(angle), 1e-3f);
    const Life life = life_of(w.dumps, b.id);
    ASSERT_GE(life.gone, 0) << "gone after its lifetime";
    EXPECT_NEAR(static_cast<double>(life.gone - holder.born) * dt, 4.0, 2.5 * dt);
    EXPECT_LT(life.gone, holder.gone) << "the holder outlives its bullets";
  }
  ASSERT_GE(holder.gone, 0) << "the copy's holder is removed too";

  // Aimed at the character, the same volley comes at the same moment: each bullet touched by the
  // character goes in that contact, alone.
  std::string script =
      gun_on_screen(gun, "karakter") + "frame " + std::to_string(w.seen_at) + "\ndump\n";
  for (const Bullet& b : v.bullets) script += "contact " + b.name + " Player\nframe\ndump\n";
  const auto r = test::run_suzul(script);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = test::dumps_of(r);
  ASSERT_EQ(first_volley(dumps[0], gun).bullets.size(), v.bullets.size());
  for (std::size_t hit = 0; hit < v.bullets.size(); ++hit) {
    const Volley left = first_volley(dumps[hit + 1], gun);
    ASSERT_EQ(left.bullets.size(), v.bullets.size() - hit - 1) << "after " << v.bullets[hit].name;
    for (const Bullet& b : left.bullets)
      EXPECT_NE(b.name, v.bullets[hit].name) << "the touched bullet is gone";
    EXPECT_EQ(test::errors_of(dumps[hit + 1]), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Guns, Patterns, ::testing::Range(2, 10));

// What a player reads of a volley: each bullet's speed, direction, size and how far off the
// volley's line it starts.
using Shape = std::multiset<std::tuple<long, long, long, long>>;
Shape shape_of(const Volley& v) {
  Shape s;
  for (const Bullet& b : v.bullets) {
    const glm::vec2 along = glm::normalize(b.velocity);
    const glm::vec2 from = b.position - v.at;
    const float off = from.x * along.y - from.y * along.x;
    s.insert({std::lround(b.speed * 10), std::lround(b.rotation), std::lround(b.radius * 100),
              std::lround(off * 10)});
  }
  return s;
}

TEST(Patterns, NoTwoGunsFireTheSameVolley) {
  std::vector<Shape> seen;
  for (int gun = 1; gun <= 9; ++gun) {
    const Watched w = watch(gun, "üstsınır", 1.6);
    ASSERT_FALSE(w.volley.bullets.empty()) << "gun " << gun << " fired";
    const Shape s = shape_of(w.volley);
    for (std::size_t other = 0; other < seen.size(); ++other)
      EXPECT_NE(s, seen[other]) << "gun " << gun << " fires as gun " << other + 1 << " does";
    seen.push_back(s);
  }
}

}  // namespace patterns_test
