/*
 * Turns the TOML text of a scene into a SceneDesc, and a SceneDesc into objects in a World. The
 * parser reads all objects first, noting parents and references by name, and then turns the names
 * into indices into the list of objects, so a reference may point forward in the file. Building
 * relies on those indices and on the order of the list. The library keeps each description by
 * scene name once read, and splits the work in two: parsing needs only the file, while reading
 * checks against the classes, texts and art and fills the cache.
 */
#include "platform/scene/scene_file.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string_view>

#include "platform/core/field_value.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/lang/texts.hpp"
#include "platform/scene/toml.hpp"
#include "platform/system/file_contents.hpp"
#include "platform/ui/widgets.hpp"

namespace eng {

// The product applies z first, then x, then y. With (90, 0, 90) the x axis is turned onto y by the
// z angle, and from there onto z by the x angle.
glm::quat euler_degrees(glm::vec3 angles) {
  const glm::vec3 r = glm::radians(angles);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {

// Turns a reference's index into the object built for it; a negative index gives null without
// touching `built`, which may then be empty. Other values pass through unchanged.
FieldValue to_field_value(const SceneDesc::Value& value, const std::vector<Object*>& built) {
  return std::visit(
      [&](const auto& v) -> FieldValue {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, SceneDesc::Reference>)
          return ObjectName{v.object < 0 ? nullptr : built[static_cast<std::size_t>(v.object)]};
        else
          return v;
      },
      value);
}

// Reads one file; every problem leaves through fail() with the file and line.
class Parser {
 public:
  // Either pointer may be null, which leaves out the checks that need it; neither is owned.
  Parser(const std::string& file, const std::string& name, const TextTables* texts,
         const ArtNames* art)
      : file_(file), texts_(texts), art_(art) {
    desc_.name = name;
  }

  // Static, as it needs no tables or art: SceneLibrary::parse() calls it without a Parser. Syntax
  // errors leave as a SceneError in the same file:line form as those of fail().
  static toml::table parse(std::string_view text, const std::string& file) {
    try {
      return toml::parse(text, file);
    } catch (const toml::parse_error& e) {
      throw SceneError(file + ":" + std::to_string(e.source().begin.line) + ": " +
                       std::string(e.description()));
    }
  }

  SceneDesc read(const toml::table& root) {
    for (auto&& [key, node] : root) {
      if (key.str() != "object" && key.str() != "template")
        fail(line_of(node), "unknown section \"" + std::string(key.str()) +
                                "\" (expected [[object]] or [[template]])");
    }
    // Both sections are read before any name is resolved, so scene objects can name templates.
    // Templates end up after all scene objects in the list.
    read_section(root, "object", false);
    read_section(root, "template", true);
    resolve_parents();
    resolve_references();
    // The description is moved out, so a Parser reads one file and is then spent.
    return std::move(desc_);
  }

 private:
  // Holds indices, not pointers, because the vectors they lead into still grow while the file is
  // read.
  struct PendingRef {
    std::size_t object, component, field;
    std::string target;
    int line;
  };
  struct PendingParent {
    std::size_t object;
    std::string parent;
    int line;
  };

  [[noreturn]] void fail(int line, const std::string& what) const {
    throw SceneError(file_ + ":" + std::to_string(line) + ": " + what);
  }
  static int line_of(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

  void read_section(const toml::table& root, std::string_view key, bool is_template) {
    const toml::node* section = root.get(key);
    if (!section) return;
    const toml::array* list = section->as_array();
    if (!list || !list->is_array_of_tables())
      fail(line_of(*section),
           "\"" + std::string(key) + "\" must be written as [[" + std::string(key) + "]] tables");
    for (const toml::node& entry : *list) read_object(*entry.as_table(), is_template);
  }

  void read_object(const toml::table& table, bool is_template) {
    SceneDesc::ObjectDesc object;
    object.is_template = is_template;
    object.line = line_of(table);
    // The place the object will take once pushed below; parents noted in the loop already use it.
    const std::size_t index = desc_.objects.size();
    std::vector<std::pair<int, std::pair<std::string, const toml::table*>>> components;
    for (auto&& [k, node] : table) {
      const std::string key(k.str());
      const int line = line_of(node);
      if (key == "name")
        object.name = string_of(node, "name");
      else if (key == "parent")
        parents_.push_back({index, string_of(node, "parent"), line});
      else if (key == "active")
        object.active = bool_of(node, "active");
      else if (key == "position")
        object.position = vector_of(node, "\"position\"", true);
      else if (key == "rotation")
        object.rotation = rotation_of(node);
      else if (const toml::table* sub = node.as_table())
        components.push_back({line, {key, sub}});
      else
        fail(line, "unknown object property \"" + key + "\" (components are tables)");
    }
    if (object.name.empty()) fail(object.line, "an object needs a name");
    std::sort(components.begin(), components.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // The object must be in the list before its components are read, since read_component()
    // reaches it by index.
    desc_.objects.push_back(std::move(object));
    for (const auto& [line, entry] : components)
      read_component(index, entry.first, *entry.second, line);
  }

  void read_component(std::size_t object, const std::string& class_name, const toml::table& table,
                      int line) {
    const ClassInfo* info = Registry::get().find(class_name);
    if (!info) fail(line, "unknown component class \"" + class_name + "\"");
    auto& components = desc_.objects[object].components;
    for (const auto& c : components)
      if (c.info == info) fail(line, "object has two " + class_name + " components");
    components.push_back({info, true, {}});
    const std::size_t index = components.size() - 1;
    for (auto&& [k, node] : table) {
      const std::string key(k.str());
      // Taken before the fields are searched, so a class field of this name could not be set from
      // a scene.
      if (key == "enabled") {
        desc_.objects[object].components[index].enabled = bool_of(node, "enabled");
        continue;
      }
      const FieldInfo* field = info->field(key);
      if (!field)
        fail(line_of(node), "unknown field \"" + key + "\" of class \"" + class_name + "\"");
      read_field(object, index, *field, node);
    }
  }

  // Checks the kind first, then text key and art name, then the value itself, and stores it only
  // when all pass. The description keeps a pointer to `field`, which must outlive it.
  void read_field(std::size_t object, std::size_t component, const FieldInfo& field,
                  const toml::node& node) {
    const int line = line_of(node);
    SceneDesc::Value value = value_of(field, node);
    if (const auto* text = std::get_if<std::string>(&value)) {
      check_text_key(field, *text, line);
      if (std::string bad = art_ ? art_->missing(field, *text) : ""; !bad.empty())
        fail(line, "field \"" + field.name + "\": " + bad);
    }
    // No reference is resolved yet, so none is looked up in the objects built.
    if (std::string bad = value_error(field, to_field_value(value, {})); !bad.empty())
      fail(line, "field \"" + field.name + "\": " + bad);
    auto& fields = desc_.objects[object].components[component].fields;
    fields.push_back({&field, std::move(value)});
    // An empty name is not queued: the field keeps its default Reference and refers to nothing.
    if (std::holds_alternative<SceneDesc::Reference>(fields.back().value))
      if (std::string target = *node.value<std::string>(); !target.empty())
        refs_.push_back({object, component, fields.size() - 1, std::move(target), line});
  }

  // The value of a field as the file gives it, of the field's kind.
  SceneDesc::Value value_of(const FieldInfo& field, const toml::node& node) {
    const int line = line_of(node);
    // Throws through fail(), so the dereferences after each check run only on a node of the right
    // type.
    const auto wrong = [&] {
      fail(line, "field \"" + field.name + "\" expects " +
                     (field.kind == FieldKind::Choice ? word_list(field.words)
                                                      : std::string(kind_name(field.kind))));
    };
    switch (field.kind) {
      case FieldKind::Bool:
        if (!node.is_boolean()) wrong();
        return *node.value<bool>();
      case FieldKind::Int: {
        if (!node.is_integer()) wrong();
        const long long v = *node.value<long long>();
        // The value stays a long long but must fit an int: 2147483647 passes, 2147483648 fails.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
          fail(line, "field \"" + field.name + "\" is out of range");
        return v;
      }
      case FieldKind::Float:
        // Whole numbers count too, so 3 serves as 3.0.
        if (!node.is_number()) wrong();
        return *node.value<double>();
      case FieldKind::Vec2:
        return glm::vec2(vector_of(node, "field \"" + field.name + "\"", false));
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef:
      case FieldKind::Prefab:
        if (!node.is_string()) wrong();
        return SceneDesc::Reference{};  // resolved once every object is read
      // The remaining kinds are written as strings; whether the string suits the field is checked
      // in read_field().
      default:
        if (!node.is_string()) wrong();
        return *node.value<std::string>();
    }
  }

  void check_text_key(const FieldInfo& field, const std::string& key, int line) const {
    // Only the `key` field of Text is checked, recognised by the address of its FieldInfo. An
    // empty key passes.
    if (!texts_ || key.empty() || &field != Text::class_info->field("key") || texts_->has(key))
      return;
    fail(line, "no text \"" + key + "\" in " + texts_->file(texts_->reference()) +
                   ", which every text table must match");
  }

  std::string string_of(const toml::node& node, const std::string& key) const {
    if (!node.is_string()) fail(line_of(node), "\"" + key + "\" expects a string");
    return *node.value<std::string>();
  }
  bool bool_of(const toml::node& node, const std::string& key) const {
    if (!node.is_boolean()) fail(line_of(node), "\"" + key + "\" expects true or false");
    return *node.value<bool>();
  }
  // `what` names the value in messages: "position", field "size".
  glm::vec3 vector_of(const toml::node& node, const std::string& what, bool allow_z) const {
    const toml::array* a = node.as_array();
    const std::size_t most = allow_z ? 3 : 2;
    if (!a || a->size() < 2 || a->size() > most)
      fail(line_of(node), what + " expects [x, y]" + (allow_z ? " or [x, y, z]" : ""));
    // A z that is not given stays 0, so [4, 5] gives (4, 5, 0).
    glm::vec3 v(0.0f);
    for (std::size_t i = 0; i < a->size(); ++i) {
      if (!(*a)[i].is_number()) fail(line_of(node), what + " expects numbers");
      v[static_cast<int>(i)] = number_of((*a)[i], what);
    }
    return v;
  }
  // The caller has made sure that the node is a number. The check sees the double, before
  // narrowing to float can change it.
  float number_of(const toml::node& node, const std::string& what) const {
    const double v = *node.value<double>();
    if (std::string bad = number_error(v); !bad.empty()) fail(line_of(node), what + ": " + bad);
    return static_cast<float>(v);
  }
  glm::quat rotation_of(const toml::node& node) const {
    if (node.is_number()) return euler_degrees({0, 0, number_of(node, "\"rotation\"")});
    // The size is checked here because vector_of() would also accept two numbers, which a rotation
    // does not allow.
    if (const toml::array* a = node.as_array(); a && a->size() == 3)
      return euler_degrees(vector_of(node, "\"rotation\"", true));
    fail(line_of(node), "\"rotation\" expects degrees about z, or [x, y, z] in degrees");
  }

  // The one object of that name among scene objects or among templates.
  int lookup(const std::string& name, bool among_templates, int line) const {
    int found = -1;
    int count = 0;
    for (std::size_t i = 0; i < desc_.objects.size(); ++i) {
      const auto& o = desc_.objects[i];
      if (o.name == name && o.is_template == among_templates) {
        found = static_cast<int>(i);
        ++count;
      }
    }
    const char* kind = among_templates ? "template" : "object";
    if (count == 0) fail(line, std::string("no ") + kind + " named \"" + name + "\"");
    if (count > 1) fail(line, std::to_string(count) + " " + kind + "s are named \"" + name + "\"");
    return found;
  }

  void resolve_parents() {
    for (const PendingParent& p : parents_) {
      const bool is_template = desc_.objects[p.object].is_template;
      const int parent = lookup(p.parent, is_template, p.line);
      // Refuses the object itself and any later one, which rules out cycles and lets build_scene()
      // find each parent already built. Object 1 may have parent 0, but not 1 or 2.
      if (parent >= static_cast<int>(p.object))
        fail(p.line, "parent \"" + p.parent + "\" must come before its children");
      desc_.objects[p.object].parent = parent;
    }
  }

  void resolve_references() {
    for (const PendingRef& r : refs_) {
      auto& owner = desc_.objects[r.object];
      auto& field = owner.components[r.component].fields[r.field];
      // A Prefab field names a template wherever it stands. Other references stay on their owner's
      // side: scene objects name scene objects, templates name templates.
      const bool among_templates = field.info->kind == FieldKind::Prefab || owner.is_template;
      const int target = lookup(r.target, among_templates, r.line);
      if (field.info->kind == FieldKind::ComponentRef) {
        const auto& list = desc_.objects[static_cast<std::size_t>(target)].components;
        // The class name must match exactly.
        const bool has = std::any_of(list.begin(), list.end(), [&](const auto& c) {
          return c.info->name == field.info->target_name();
        });
        if (!has)
          fail(r.line, "field \"" + field.info->name + "\": object \"" + r.target + "\" has no " +
                           field.info->target_name() + " component");
      }
      field.value = SceneDesc::Reference{target};
    }
  }

  std::string file_;
  const TextTables* texts_;
  const ArtNames* art_;
  SceneDesc desc_;
  std::vector<PendingRef> refs_;
  std::vector<PendingParent> parents_;
};

}  // namespace

// `file` serves only for messages; nothing is read from disk here.
SceneDesc parse_scene(std::string_view text, const std::string& file, const std::string& name,
                      const TextTables* texts, const ArtNames* art) {
  return Parser(file, name, texts, art).read(Parser::parse(text, file));
}

struct ParsedScene::Text {
  std::string scene, file;
  toml::table root;
};

// These members are defined here because destroying the owned Text needs its full definition.
ParsedScene::ParsedScene(std::unique_ptr<Text> text) : text_(std::move(text)) {}
ParsedScene::ParsedScene(ParsedScene&&) noexcept = default;
ParsedScene& ParsedScene::operator=(ParsedScene&&) noexcept = default;
ParsedScene::~ParsedScene() = default;

// Works in three passes: create every object, assign every field, then enter the scene. Indices in
// `desc` must be valid and parents must come first, as the parser ensures.
void build_scene(const SceneDesc& desc, World& world) {
  std::vector<Object*> built;
  built.reserve(desc.objects.size());
  for (const auto& o : desc.objects) {
    Object* parent = o.parent < 0 ? nullptr : built[static_cast<std::size_t>(o.parent)];
    Object& object = world.create(o.name, parent, o.is_template);
    object.set_local_position(o.position);
    object.set_local_rotation(o.rotation);
    object.set_active(o.active);
    for (const auto& c : o.components) {
      Component& component = object.add(c.info->create());
      component.set_enabled(c.enabled);
    }
    built.push_back(&object);
  }
  // Fields wait until every object exists, since a reference may point to a later one. Component k
  // of the description is taken to be component k of the object, so the order of adding above
  // matters.
  for (std::size_t i = 0; i < desc.objects.size(); ++i) {
    const auto& components = desc.objects[i].components;
    for (std::size_t k = 0; k < components.size(); ++k)
      for (const auto& field : components[k].fields)
        assign(*built[i]->components()[k], *field.info, to_field_value(field.value, built));
  }
  // Comes last, so that fields are set before any object enters. Only roots are passed on, and
  // templates stay out of the scene.
  for (std::size_t i = 0; i < desc.objects.size(); ++i)
    if (desc.objects[i].parent < 0 && !desc.objects[i].is_template) world.enter_scene(*built[i]);
}

SceneLibrary::SceneLibrary(std::filesystem::path folder, const TextTables* texts)
    : folder_(std::move(folder)), texts_(texts) {}

std::filesystem::path SceneLibrary::file_of(const std::string& scene) const {
  return folder_ / (scene + ".toml");
}

bool SceneLibrary::exists(const std::string& scene) const {
  // Names with a slash, a NUL or a leading dot are refused, which keeps the path inside the
  // folder. The length 2 is spelled out because a NUL would otherwise end the literal.
  if (scene.empty() || scene.find_first_of(std::string_view("/\0", 2)) != std::string::npos ||
      scene.starts_with('.'))
    return false;
  std::error_code too_long_or_unreadable;
  // A scene already read counts as existing without a look at the disk. With the error code, a
  // path the system rejects gives false instead of an exception.
  return cache_.contains(scene) ||
         std::filesystem::is_regular_file(file_of(scene), too_long_or_unreadable);
}

const SceneDesc& SceneLibrary::get(const std::string& scene) {
  if (auto it = cache_.find(scene); it != cache_.end()) return it->second;
  return read(parse(scene));
}

// Neither consults nor fills the cache, and does not look at the texts or art; those come in with
// read().
ParsedScene SceneLibrary::parse(const std::string& scene) const {
  const std::filesystem::path file = file_of(scene);
  const std::optional<std::string> text = file_contents(file);
  if (!text) throw SceneError(file.string() + ":1: cannot read the scene file");
  return ParsedScene(std::make_unique<ParsedScene::Text>(
      ParsedScene::Text{scene, file.string(), Parser::parse(*text, file.string())}));
}

const SceneDesc& SceneLibrary::read(const ParsedScene& parsed) {
  const ParsedScene::Text& text = *parsed.text_;
  // The description read first wins: a scene parsed again after its file changed still gets the
  // old one.
  if (auto it = cache_.find(text.scene); it != cache_.end()) return it->second;
  // A faulty scene throws here, before anything is stored, so the next get() reads its file again.
  SceneDesc desc = Parser(text.file, text.scene, texts_, art_.get()).read(text.root);
  return cache_.emplace(text.scene, std::move(desc)).first->second;
}

// Applies to scenes read from now on; those already in the cache are not checked again.
void SceneLibrary::check_art(ArtNames names) {
  art_ = std::make_unique<const ArtNames>(std::move(names));
}

void SceneLibrary::build(const std::string& scene, World& world) {
  build_scene(get(scene), world);
}

void SceneLibrary::check_all() {
  // Checked first so that a missing folder is reported as a SceneError, not as the iterator's own
  // exception.
  if (!std::filesystem::is_directory(folder_))
    throw SceneError(folder_.string() + ": no such scene folder");
  // Each scene read stays in the cache, and the first faulty one ends the loop with its error.
  // Subfolders are not entered.
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    if (entry.path().extension() == ".toml") get(entry.path().stem().string());
}

}  // namespace eng
