/*
 * Builds, copies and removes the object trees of a scene and decides when each component's start
 * hook runs. Trees are made by create() or clone() and go live in enter_scene(), which attaches
 * their components and queues them for start_pending(). Destruction comes in two steps: destroy()
 * only notes a time or a mark, and sweep() later removes what is due through remove_now(), which
 * clear() uses as well. The lists timed_ and unstarted_ hold Refs, so an entry whose object has
 * gone reads as null and is dropped when the list is next cleaned.
 */
#include "platform/core/world.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/system/events.hpp"
#include "platform/time/clock.hpp"

namespace eng {

// Without a shared counter, next_serial_ points at this world's own member. A copied World would
// still count through the old one's member.
World::World(Events& events, const Clock& clock, Physics* physics, std::uint64_t* serials)
    : events_(events),
      clock_(clock),
      physics_(physics),
      next_serial_(serials ? serials : &own_serials_) {}
World::~World() {
  // Detaches the components while the world's members still exist; the members' own destructors
  // would free the objects without calling detach() from here.
  clear(false);
}

Physics& World::physics() const {
  if (!physics_) throw std::logic_error("a body in a world without physics");
  return *physics_;
}

Object& World::create(std::string name, Object* parent, bool is_template) {
  auto& list = is_template ? templates_ : objects_;
  list.push_back(std::make_unique<Object>(std::move(name)));
  Object& object = *list.back();
  object.world_ = this;
  object.is_template_ = is_template;
  // Templates draw from the same counter, so a lower serial means created earlier across both
  // lists.
  object.serial_ = (*next_serial_)++;
  if (parent) {
    object.parent_ = parent;
    parent->children_.push_back(&object);
  }
  return object;
}

void World::enter_scene(Object& root) {
  std::vector<Object*> subtree;
  collect_subtree(root, subtree);
  // The whole tree is marked first, so an attach() that looks at a relative already finds it in
  // the scene.
  for (Object* o : subtree) o->in_scene_ = true;
  for (Object* o : subtree)
    for (const auto& c : o->components_) {
      c->attach();
      if (c->started_) continue;
      const Component* last = unstarted_.empty() ? nullptr : unstarted_.back().get();
      // With serial 9 last in the queue, entering an object with serial 5 breaks the order, and
      // start_pending() sorts before it starts anything more. A last entry that reads null leaves
      // the flag as it is.
      if (last && last->object().serial() > o->serial_) unstarted_sorted_ = false;
      unstarted_.emplace_back(c.get());
    }
  // The newcomers are looked at as newcomers; only other activations need a whole pass.
  const bool up_to_date = activations_seen_ == Object::activations();
  root.refresh_activity();
  if (up_to_date) activations_seen_ = Object::activations();
}

void World::collect_subtree(Object& object, std::vector<Object*>& out) const {
  out.push_back(&object);
  for (Object* child : object.children_) collect_subtree(*child, out);
}

Object& World::clone(const Object& prototype, Object* parent,
                     std::vector<std::pair<const Object*, Object*>>& copies) {
  Object& copy = create(prototype.name_, parent, false);
  copy.local_position_ = prototype.local_position_;
  copy.local_rotation_ = prototype.local_rotation_;
  copy.active_self_ = prototype.active_self_;
  // Components are copied one for one and in order, because remap_references() pairs them by
  // index.
  for (const auto& c : prototype.components_) copy.add(c->info().clone(*c));
  copies.emplace_back(&prototype, &copy);
  for (const Object* child : prototype.children_) clone(*child, &copy, copies);
  return copy;
}

namespace {

// References into the template's own tree point at the copy's counterparts afterwards.
void remap_references(const std::vector<std::pair<const Object*, Object*>>& copies) {
  auto counterpart = [&](Live* thing) -> Live* {
    for (const auto& [original, copy] : copies) {
      if (thing == original) return copy;
      for (std::size_t i = 0; i < original->components().size(); ++i)
        if (thing == original->components()[i].get()) return copy->components()[i].get();
    }
    // A reference to something outside the template's tree has no counterpart and stays as it was
    // copied.
    return nullptr;
  };
  for (const auto& [original, copy] : copies) {
    for (const auto& c : copy->components()) {
      for (const FieldInfo& field : c->info().fields) {
        if (field.kind != FieldKind::ObjectRef && field.kind != FieldKind::ComponentRef &&
            field.kind != FieldKind::Prefab)
          continue;
        auto* ref = static_cast<RefBase*>(field.address(*c));
        if (Live* target = counterpart(ref->live())) ref->reset(target->handle());
      }
    }
  }
}

}  // namespace

Object& World::spawn(const Object& prototype, glm::vec3 position,
                     std::optional<glm::quat> rotation) {
  std::vector<std::pair<const Object*, Object*>> copies;
  Object& copy = clone(prototype, nullptr, copies);
  copy.copy_of_ = prototype.name_;
  // Position, rotation and references are settled before enter_scene(), so attach() already sees
  // the copy in its final place.
  copy.local_position_ = position;
  if (rotation) copy.local_rotation_ = *rotation;
  remap_references(copies);
  enter_scene(copy);
  return copy;
}

void World::destroy(Object& object, double due) {
  if (object.is_template_) return;
  // kNever means no request yet, so an object is listed once however often its destruction is
  // asked for. Requests due at 5, 3 and 8 leave destroy_at_ at 3.
  if (object.destroy_at_ == kNever) timed_.emplace_back(&object);
  object.destroy_at_ = std::min(object.destroy_at_, due);
}

void World::start_pending(const std::function<void(Component&)>& start) {
  const auto settled = [](const Ref<Component>& ref) {
    const Component* c = ref.get();
    return !c || c->started_ || c->destroyed_;
  };
  for (;;) {
    const bool everything = activations_seen_ != Object::activations() || !unstarted_sorted_;
    if (!everything && looked_at_ >= unstarted_.size()) return;
    if (!unstarted_sorted_) {
      // Scene order: objects by creation, components in their object's order.
      std::erase_if(unstarted_, settled);
      // The erase before this also dropped null references, which the comparison would
      // dereference. The sort is stable because components of one object share its serial and must
      // keep their order.
      std::stable_sort(unstarted_.begin(), unstarted_.end(), [](const auto& a, const auto& b) {
        return a.get()->object().serial() < b.get()->object().serial();
      });
      unstarted_sorted_ = true;
    }
    // Taken before the hooks run, so an activation made by one of them no longer matches and
    // brings another round over the whole list.
    activations_seen_ = Object::activations();
    bool started = false;
    // Copies spawned by a start hook are appended and start in this same pass.
    for (std::size_t i = everything ? 0 : looked_at_; i < unstarted_.size(); ++i) {
      // Reached by index, since a hook that spawns may grow the vector and invalidate its
      // iterators.
      Component* c = unstarted_[i].get();
      if (!c || c->started_ || !c->running()) continue;
      // Set before the hook is called, so a nested call or a later round does not start the
      // component twice.
      c->started_ = true;
      started = true;
      start(*c);
    }
    if (started) std::erase_if(unstarted_, settled);
    looked_at_ = unstarted_.size();
  }
}

void World::destroy(Component& component) {
  component.destroyed_ = true;
  components_doomed_ = true;
}

void World::mark_surviving(Object& object) {
  Object* root = &object;
  while (root->parent_) root = root->parent_;
  std::vector<Object*> subtree;
  collect_subtree(*root, subtree);
  for (Object* o : subtree) o->survives_ = true;
}

void World::sweep(double now) {
  if (components_doomed_) {
    components_doomed_ = false;
    for (const auto& object : objects_) {
      auto& list = object->components_;
      for (const auto& c : list)
        if (c->destroyed_) c->detach();
      std::erase_if(list, [](const auto& c) { return c->destroyed_; });
    }
  }
  std::vector<Object*> doomed;
  std::erase_if(timed_, [&](const Ref<Object>& ref) {
    Object* object = ref.get();
    // Already removed, for instance together with its parent.
    if (!object) return true;
    if (object->destroy_at_ > now + kTimeTolerance) return false;
    if (!object->parent_ || object->parent_->destroy_at_ > now + kTimeTolerance)
      doomed.push_back(object);  // else it goes with its parent
    return true;
  });
  if (doomed.empty()) return;
  // Sorted by creation, so the order of the Destroy events does not depend on the order of the
  // requests.
  std::sort(doomed.begin(), doomed.end(),
            [](const Object* a, const Object* b) { return a->serial_ < b->serial_; });
  // Recorded while the names can still be read. Children that merely go along get no event of
  // their own.
  for (const Object* object : doomed)
    events_.add(EventKind::Destroy, {}, object->name_, object->serial_);
  remove_now(std::move(doomed));
}

void World::remove_now(std::vector<Object*> doomed) {
  std::vector<Object*> all;
  for (Object* o : doomed) collect_subtree(*o, all);
  for (Object* o : all) {
    // The mark also holds against a destroy() from a detach hook: the minimum stays at minus
    // infinity and nothing is added to timed_.
    o->destroy_at_ = -kNever;  // marks the whole subtree for removal
    if (o->in_scene_)
      for (const auto& c : o->components_) c->detach();
  }
  for (Object* o : all) {
    // Only a parent that stays needs its child list mended; the others are freed below.
    if (o->parent_ && o->parent_->destroy_at_ != -kNever) std::erase(o->parent_->children_, o);
  }
  auto gone = [](const std::unique_ptr<Object>& o) { return o->destroy_at_ == -kNever; };
  std::erase_if(objects_, gone);
  std::erase_if(templates_, gone);
}

void World::clear(bool keep_survivors) {
  std::vector<Object*> doomed;
  // Roots are enough, as remove_now() takes their subtrees along. No Destroy events are recorded
  // on this path.
  for (const auto& o : objects_)
    if (!o->parent_ && !(keep_survivors && o->survives_)) doomed.push_back(o.get());
  for (const auto& o : templates_)
    if (!o->parent_) doomed.push_back(o.get());
  remove_now(std::move(doomed));
}

Object* World::find(std::string_view name, bool active_only) const {
  // Objects being removed are still listed while detach hooks run, so marked ones are passed over.
  // Among equal names the earliest created wins.
  for (const auto& o : objects_)
    if (o->name_ == name && (!active_only || o->active_) && o->destroy_at_ != -kNever)
      return o.get();
  return nullptr;
}

Object* World::find_template(std::string_view name) const {
  // Parts nested inside a template are not found by name, only its root.
  for (const auto& o : templates_)
    if (o->name_ == name && !o->parent_) return o.get();
  return nullptr;
}

}  // namespace eng
