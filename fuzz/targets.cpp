#include "targets.hpp"

#include <SDL2/SDL.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/simulated.hpp"
#include "platform/driver/driver.hpp"
#include "platform/engine.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/scene_file.hpp"
#include "platform/store/store.hpp"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// One folder and one engine for the life of the process: inputs come by the million. Never
// destroyed, as the engine's statics may be gone by then (scripts/test.sh removes the folder).
struct Place {
  Place() {
    std::string pattern = (fs::temp_directory_path() / "suzul-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder = pattern;
  }
  eng::Engine& game() {
    if (!engine) {
      eng::EngineOptions options;
      options.scenes = fs::path(SUZUL_SOURCE_DIR) / "scenes";
      options.store = folder / "game.sqlite";
      engine = std::make_unique<eng::Engine>(options, std::make_unique<eng::SimulatedAds>());
    }
    return *engine;
  }
  // A small output drawn in software, as screenshots are, with the game's own pictures.
  eng::Renderer& renderer() {
    if (!drawer) {
      output.reset(SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_ARGB8888));
      target.reset(SDL_CreateSoftwareRenderer(output.get()));
      drawer = std::make_unique<eng::Renderer>(target.get(),
                                               fs::path(SUZUL_SOURCE_DIR) / "art" / "sprites");
    }
    return *drawer;
  }
  fs::path folder;
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> output{nullptr, SDL_FreeSurface};
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> target{nullptr,
                                                                       SDL_DestroyRenderer};
  std::unique_ptr<eng::Renderer> drawer;
};

Place& place() {
  static Place* p = new Place;
  return *p;
}

std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

void remove_store(const fs::path& file) {
  std::error_code ignored;
  std::vector<fs::path> leftovers;
  for (const fs::path& entry : fs::directory_iterator(file.parent_path(), ignored))
    if (entry.filename().string().starts_with(file.filename().string())) leftovers.push_back(entry);
  for (const fs::path& entry : leftovers) fs::remove(entry, ignored);
}

// Rows of a well-formed store: key and value separated by '=' one a line; the value goes in as
// SQLite reads it (integer, real, text or blob), past the table's check.
void write_rows(const fs::path& file, std::string_view text) {
  { eng::Store(file).set(eng::Key<std::int32_t>{"seed"}, 1); }
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA ignore_check_constraints = 1", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO store VALUES (?1, ?2)", -1, &insert, nullptr);
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    const std::string key = line.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (!value.empty() && *end == '\0' && value.find_first_of(".eEn") == std::string::npos)
      sqlite3_bind_int64(insert, 2, std::strtoll(value.c_str(), nullptr, 10));
    else if (!value.empty() && *end == '\0')
      sqlite3_bind_double(insert, 2, number);
    else
      sqlite3_bind_text(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// The scene's engine after three frames, or none when the scene was refused.
eng::Engine* scene_played(const std::uint8_t* data, std::size_t size) {
  eng::Engine& engine = place().game();
  eng::SceneDesc desc;
  try {
    desc = eng::parse_scene(text_of(data, size), "fuzz.toml", "fuzz");
  } catch (const eng::SceneError&) {
    return nullptr;  // a clear refusal is the right answer
  }
  engine.restart(false);
  eng::build_scene(desc, engine.world());
  for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60.0);
  return &engine;
}

}  // namespace

void scene_reader(const std::uint8_t* data, std::size_t size) {
  scene_played(data, size);
}

void let_go() {
  place().drawer.reset();
  place().target.reset();
  place().output.reset();
  place().engine.reset();
}

void scene_drawer(const std::uint8_t* data, std::size_t size) {
  eng::Engine* engine = scene_played(data, size);
  if (!engine) return;
  eng::show_texts(engine->world(), engine->texts(), engine->texts().reference());
  // The second frame looks ahead at what is hidden, too.
  for (int i = 0; i < 2; ++i) place().renderer().draw(engine->world(), engine->screen_feel());
}

void driver_script(const std::uint8_t* data, std::size_t size) {
  eng::Engine& engine = place().game();
  engine.restart(false);
  std::istringstream script{std::string(text_of(data, size))};
  std::ostringstream out, err;
  eng::run_script(engine, script, out, err, eng::DriverHooks{});
}

void store_reader(const std::uint8_t* data, std::size_t size) {
  const fs::path file = place().folder / "store.sqlite";
  remove_store(file);
  const std::string_view input = text_of(data, size);
  // The first byte chooses: a file of these very bytes, or rows in a file of ours.
  if (!input.empty() && input[0] == 'r') {
    write_rows(file, input.substr(1));
  } else {
    std::ofstream(file, std::ios::binary) << input;
  }
  try {
    eng::Store store(file);
    store.set(eng::Key<float>{"para"}, 1.5f);
  } catch (const eng::StoreError&) {
    // A file that cannot be read at all says so; nothing else may escape.
  }
}

}  // namespace fuzz
