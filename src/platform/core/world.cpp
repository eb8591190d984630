#include "platform/core/world.hpp"

#include <algorithm>

#include "platform/system/events.hpp"
#include "platform/time/clock.hpp"

namespace eng {

World::World() = default;
World::~World() {
  clear(false);
}

Object& World::create(std::string name, Object* parent, bool is_template) {
  auto& list = is_template ? templates_ : objects_;
  list.push_back(std::make_unique<Object>(std::move(name)));
  Object& object = *list.back();
  object.is_template_ = is_template;
  object.serial_ = next_serial_++;
  if (parent) {
    object.parent_ = parent;
    parent->children_.push_back(&object);
  }
  return object;
}

void World::enter_scene(Object& root) {
  std::vector<Object*> subtree;
  collect_subtree(root, subtree);
  for (Object* o : subtree) o->in_scene_ = true;
  for (Object* o : subtree)
    for (const auto& c : o->components_) c->attach();
  root.refresh_activity();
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
  copy.local_position_ = position;
  if (rotation) copy.local_rotation_ = *rotation;
  remap_references(copies);
  enter_scene(copy);
  return copy;
}

void World::destroy(Object& object, double due) {
  if (object.is_template_) return;
  object.destroy_at_ = std::min(object.destroy_at_, due);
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
  for (const auto& object : objects_) {
    if (object->destroy_at_ > now + kTimeTolerance) continue;
    if (object->parent_ && object->parent_->destroy_at_ <= now + kTimeTolerance)
      continue;  // goes with it
    doomed.push_back(object.get());
    events().add(EventKind::Destroy, {}, object->name_, object->serial_);
  }
  if (!doomed.empty()) remove_now(std::move(doomed));
}

void World::remove_now(std::vector<Object*> doomed) {
  std::vector<Object*> all;
  for (Object* o : doomed) collect_subtree(*o, all);
  for (Object* o : all) {
    o->destroy_at_ = -kNever;  // marks the whole subtree for removal
    if (o->in_scene_)
      for (const auto& c : o->components_) c->detach();
  }
  for (Object* o : all) {
    if (o->parent_ && o->parent_->destroy_at_ != -kNever) std::erase(o->parent_->children_, o);
  }
  auto gone = [](const std::unique_ptr<Object>& o) { return o->destroy_at_ == -kNever; };
  std::erase_if(objects_, gone);
  std::erase_if(templates_, gone);
}

void World::clear(bool keep_survivors) {
  std::vector<Object*> doomed;
  for (const auto& o : objects_)
    if (!o->parent_ && !(keep_survivors && o->survives_)) doomed.push_back(o.get());
  for (const auto& o : templates_)
    if (!o->parent_) doomed.push_back(o.get());
  remove_now(std::move(doomed));
}

Object* World::find(std::string_view name, bool active_only) const {
  for (const auto& o : objects_)
    if (o->name_ == name && (!active_only || o->active_) && o->destroy_at_ != -kNever)
      return o.get();
  return nullptr;
}

Object* World::find_template(std::string_view name) const {
  for (const auto& o : templates_)
    if (o->name_ == name && !o->parent_) return o.get();
  return nullptr;
}

}  // namespace eng
