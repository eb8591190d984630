#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/object.hpp"

namespace eng {

struct Clock;
class Events;
class Physics;

// Owns every scene object and template, keeps scene order, and carries out spawning and
// destruction at the moments the frame allows.
class World {
 public:
  // What its objects' components reach: the record of what happens, the clock, and the physics
  // their bodies live in (none for a world that is only laid out or drawn). `serials` counts
  // the objects made, when they are counted beyond this world (else it counts its own).
  World(Events& events, const Clock& clock, Physics* physics = nullptr,
        std::uint64_t* serials = nullptr);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Building a scene: objects are created detached, then entered into the scene together.
  Object& create(std::string name, Object* parent, bool is_template);
  void enter_scene(Object& root);

  // Copies a template into the scene; `rotation` empty keeps the template's own rotation.
  Object& spawn(const Object& prototype, glm::vec3 position, std::optional<glm::quat> rotation);

  // Destruction in scaled time; the earliest request counts, a destroyed object is ignored.
  void destroy(Object& object, double due);
  void destroy(Component& component);
  void mark_surviving(Object& object);

  // Step 3 of the frame: the start hook of every component that is enabled on an active object
  // and has not started, in scene order, until none is left (a start hook may activate more).
  void start_pending(const std::function<void(Component&)>& start);
  // End of frame: removes what is due at `now`.
  void sweep(double now);
  // Scene load: everything that does not survive goes, templates included.
  void clear(bool keep_survivors);

  Events& events() const { return events_; }
  const Clock& clock() const { return clock_; }
  Physics& physics() const;

  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  const std::vector<std::unique_ptr<Object>>& templates() const { return templates_; }
  Object* find(std::string_view name, bool active_only) const;
  Object* find_template(std::string_view name) const;

 private:
  void remove_now(std::vector<Object*> doomed);
  void collect_subtree(Object& object, std::vector<Object*>& out) const;
  Object& clone(const Object& prototype, Object* parent,
                std::vector<std::pair<const Object*, Object*>>& copies);

  Events& events_;
  const Clock& clock_;
  Physics* physics_;
  std::vector<std::unique_ptr<Object>> objects_;  // scene order
  std::vector<std::unique_ptr<Object>> templates_;
  std::vector<Ref<Object>> timed_;  // objects with a destruction pending
  // Components that have not started, in scene order once sorted; looked at again only when
  // something was activated since.
  std::vector<Ref<Component>> unstarted_;
  bool unstarted_sorted_ = true;
  std::size_t looked_at_ = 0;  // the first entries, looked at since the last activation
  std::uint64_t activations_seen_ = ~std::uint64_t{0};
  bool components_doomed_ = false;
  std::uint64_t own_serials_ = 1;
  std::uint64_t* next_serial_;
};

inline constexpr double kNever = std::numeric_limits<double>::infinity();

}  // namespace eng
