# The browser build of the game: suzul.js, suzul.wasm and suzul.data (scenes, art and the font,
# cut down to the letters the game uses). scripts/web.sh puts the page around them.
# Debian's python, which has fonttools, outside emscripten's own root.
find_program(DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(web_fonts "${CMAKE_BINARY_DIR}/fonts")
file(GLOB_RECURSE web_letter_sources CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/scenes/*.toml" "${CMAKE_SOURCE_DIR}/src/*.cpp")
add_custom_command(OUTPUT "${web_fonts}/letters.txt"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${web_fonts}"
  COMMAND ${DEBIAN_PYTHON3} "${CMAKE_SOURCE_DIR}/web/font-letters.py" "${CMAKE_SOURCE_DIR}"
          > "${web_fonts}/letters.txt"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/font-letters.py" ${web_letter_sources}
  COMMENT "Collecting the letters the game shows")
set(web_font_files)
foreach(face DejaVuSans DejaVuSans-Bold)
  add_custom_command(OUTPUT "${web_fonts}/${face}.ttf"
    COMMAND ${DEBIAN_PYTHON3} -m fontTools.subset "/usr/share/fonts/truetype/dejavu/${face}.ttf"
            --text-file="${web_fonts}/letters.txt" --no-hinting --layout-features=kern
            --output-file="${web_fonts}/${face}.ttf"
    DEPENDS "${web_fonts}/letters.txt"
    COMMENT "Subsetting ${face}")
  list(APPEND web_font_files "${web_fonts}/${face}.ttf")
endforeach()
add_custom_target(suzul_web_fonts DEPENDS ${web_font_files})
add_dependencies(suzul suzul_web_fonts)

# The data where the game looks for an installed copy: /share/suzul next to "/" (its binary's
# folder), and the font where the desktop finds Debian's.
set(web_preload
  "${CMAKE_SOURCE_DIR}/scenes@/share/suzul/scenes"
  "${CMAKE_SOURCE_DIR}/art/sprites@/share/suzul/art/sprites"
  "${CMAKE_SOURCE_DIR}/art/sounds.toml@/share/suzul/art/sounds.toml")
foreach(font ${web_font_files})
  get_filename_component(name "${font}" NAME)
  list(APPEND web_preload "${font}@/usr/share/fonts/truetype/dejavu/${name}")
endforeach()
foreach(entry ${web_preload})
  target_link_options(suzul PRIVATE "SHELL:--preload-file ${entry}")
endforeach()
# One tab at a time owns the store; its lines come from the page.
set(web_store_owner "${CMAKE_SOURCE_DIR}/web/store-owner.js")
file(GLOB_RECURSE web_data CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/scenes/*" "${CMAKE_SOURCE_DIR}/art/*")
set_property(TARGET suzul APPEND PROPERTY LINK_DEPENDS ${web_data} ${web_font_files}
  "${CMAKE_SOURCE_DIR}/web/store-copy.js" ${web_store_owner} "${CMAKE_SOURCE_DIR}/web/closure-externs.js")

foreach(script ${web_store_owner})
  target_link_options(suzul PRIVATE "SHELL:--pre-js ${script}")
endforeach()
target_link_options(suzul PRIVATE
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/store-copy.js"
  # The closure compiler (scripts/web-setup.sh) makes the runtime a third of its size.
  "SHELL:--closure 1"
  "SHELL:--closure-args=--externs=${CMAKE_SOURCE_DIR}/web/closure-externs.js"
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_suzul_state,_suzul_step_away,_suzul_hand_over
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  # SDL2's audio and timers call into these helpers of emscripten's (a file: no shell sees "$").
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.txt"
  # The renderer needs no WebGL extension: enabling every one the browser offers costs the
  # start tens of milliseconds.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=2)
