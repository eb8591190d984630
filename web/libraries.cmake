# The browser build's libraries: SDL2, SDL2_image and Box2D compiled with emscripten from
# Debian's sources (scripts/web-setup.sh, found through CMAKE_FIND_ROOT_PATH), the header-only
# ones from Debian's include folders, and no SQLite (the store keeps to the browser's storage).
find_package(SDL2 REQUIRED)
find_package(SDL2_image REQUIRED)
find_package(box2d REQUIRED)

# Only these folders of /usr/include: the whole of it would shadow emscripten's own C library.
set(suzul_web_headers "${CMAKE_BINARY_DIR}/debian-headers")
foreach(folder glm toml++ nlohmann)
  file(MAKE_DIRECTORY "${suzul_web_headers}")
  file(CREATE_LINK "/usr/include/${folder}" "${suzul_web_headers}/${folder}" SYMBOLIC)
endforeach()
function(suzul_header_library name)
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} SYSTEM INTERFACE "${suzul_web_headers}")
endfunction()
suzul_header_library(glm::glm)
suzul_header_library(tomlplusplus::tomlplusplus)
suzul_header_library(nlohmann_json::nlohmann_json)
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
if(NOT TARGET SDL2_image::SDL2_image)
  add_library(SDL2_image::SDL2_image ALIAS SDL2_image::SDL2_image-static)
endif()

# No threads in the browser: the store commits inline, straight into localStorage.
add_compile_definitions(SUZUL_STORE_THREADS=0)
# Clang 14 warns that it will look for coroutines in std in its next version; this one is ours.
# EM_ASM blocks name their arguments $0, $1.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine
  -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
add_link_options(-fwasm-exceptions)
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
# toml++ reads numbers with <charconv> (web/compat/charconv) rather than with string streams.
add_compile_definitions(TOML_INT_CHARCONV=1 TOML_FLOAT_CHARCONV=1)
