#pragma once
// Scene files: TOML under scenes/, one [[object]] or [[template]] table per object, each
// component a sub-table named by its class, every field set by its own name, references by
// object name. Files are checked whole when first read; any fault is one SceneError that names
// the file, the line and the problem.
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/reflect.hpp"
#include "platform/scene/art_names.hpp"

namespace eng {

class World;
class TextTables;

struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SceneDesc {
  struct Reference {
    int object = -1;  // index into objects; -1: unset
  };
  using Value = std::variant<bool, long long, double, std::string, glm::vec2, Reference>;
  struct Field {
    const FieldInfo* info;
    Value value;
  };
  struct ComponentDesc {
    const ClassInfo* info;
    bool enabled = true;
    std::vector<Field> fields;
  };
  struct ObjectDesc {
    std::string name;
    int parent = -1;
    bool is_template = false;
    bool active = true;
    int line = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<ComponentDesc> components;
  };
  std::string name;
  std::vector<ObjectDesc> objects;  // file order; parents before their children
};

// Euler angles in degrees, applied z first, then x, then y.
glm::quat euler_degrees(glm::vec3 angles);

// With `texts`, every text key the scene names must be in the tables; with `art`, every sprite
// and sound there.
SceneDesc parse_scene(std::string_view text, const std::string& file, const std::string& name,
                      const TextTables* texts = nullptr, const ArtNames* art = nullptr);

// A scene file's text parsed, not yet read into its description: a start spread over short steps
// takes the two in separate steps.
class ParsedScene {
 public:
  ParsedScene(ParsedScene&&) noexcept;
  ParsedScene& operator=(ParsedScene&&) noexcept;
  ~ParsedScene();

 private:
  friend class SceneLibrary;
  struct Text;
  explicit ParsedScene(std::unique_ptr<Text> text);
  std::unique_ptr<Text> text_;
};

class SceneLibrary {
 public:
  explicit SceneLibrary(std::filesystem::path folder, const TextTables* texts = nullptr);
  std::filesystem::path file_of(const std::string& scene) const;
  bool exists(const std::string& scene) const;
  const SceneDesc& get(const std::string& scene);  // read and checked once, then kept
  // get() in two halves: the file's text parsed, then read and checked (and kept).
  ParsedScene parse(const std::string& scene) const;
  const SceneDesc& read(const ParsedScene& parsed);
  void build(const std::string& scene, World& world);
  // Reads every scene file of the folder, so that a fault stops the game at start-up.
  void check_all();
  // Scenes read from now on may name only these sprites and sounds.
  void check_art(ArtNames names);

 private:
  std::filesystem::path folder_;
  const TextTables* texts_;
  std::unique_ptr<const ArtNames> art_;  // null: every name goes
  std::map<std::string, SceneDesc, std::less<>> cache_;
};

void build_scene(const SceneDesc& desc, World& world);

}  // namespace eng
