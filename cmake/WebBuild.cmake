# The browser build (Emscripten): the runtime's core, the game and the browser backend as one
# wasm program, packaged with its data as a web app by web/CMakeLists.txt.
#
# The SDL libraries come from scripts/build-wasm-deps.sh (`make web` runs it), the art and
# sounds from a desktop build's assets (MORUNDA_HOST_ASSETS, which `make web` builds first):
# the tools that make them run on this machine, not in the browser.

set(MORUNDA_WASM_PREFIX "" CACHE PATH "Where scripts/build-wasm-deps.sh installed the SDL libraries")
if(NOT MORUNDA_WASM_PREFIX)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-wasm-deps.sh --prefix
                  OUTPUT_VARIABLE MORUNDA_WASM_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer freetype z)
  if(NOT EXISTS ${MORUNDA_WASM_PREFIX}/lib/lib${lib}.a)
    message(FATAL_ERROR "lib${lib}.a is not in ${MORUNDA_WASM_PREFIX}/lib: "
                        "run scripts/build-wasm-deps.sh (make web does)")
  endif()
endforeach()
message(STATUS "wasm libraries: ${MORUNDA_WASM_PREFIX}")

set(MORUNDA_HOST_ASSETS ${CMAKE_SOURCE_DIR}/build/dev/assets CACHE PATH
    "The built assets of a desktop build (rasterised art, generated sounds, icons)")

# The targets the desktop build finds through pkg-config and CMake packages, under the same
# names, so that the runtime's and the game's CMake files serve both builds.
function(morunda_wasm_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                        "${MORUNDA_WASM_PREFIX}/include;${MORUNDA_WASM_PREFIX}/include/SDL2")
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs ${MORUNDA_WASM_PREFIX}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()
morunda_wasm_library(PkgConfig::SDL2 SDL2)
morunda_wasm_library(PkgConfig::SDL2_IMAGE SDL2_image SDL2)
morunda_wasm_library(PkgConfig::SDL2_TTF SDL2_ttf freetype SDL2)
morunda_wasm_library(PkgConfig::SDL2_MIXER SDL2_mixer SDL2)
morunda_wasm_library(ZLIB::ZLIB z)
# Exceptions as wasm instructions: the automation driver and JSON reading catch them, and
# they cost nothing until thrown (the JavaScript form wraps every call that may throw).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The page runs on one thread: no -pthread, no SharedArrayBuffer (and so no COOP/COEP).
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# nlohmann's JSON is header-only: its headers alone, not the rest of /usr/include, whose C
# library headers would shadow Emscripten's.
find_path(MORUNDA_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH REQUIRED)
set(nlohmann_only ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${nlohmann_only})
file(CREATE_LINK ${MORUNDA_NLOHMANN_DIR}/nlohmann ${nlohmann_only}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                      ${nlohmann_only})

# Where the program finds its data inside the page's file system (the preloaded package).
set(MORUNDA_WEB_DATA /morunda)
set(MORUNDA_BUILD_ASSETS ${MORUNDA_WEB_DATA})
set(MORUNDA_SOURCE_ASSETS ${MORUNDA_WEB_DATA})
set(MORUNDA_FONT_FAMILY MotoyaLMaru)
set(MORUNDA_FONT_HOST_FILE /usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf)
set(MORUNDA_FONT_FILE ${MORUNDA_WEB_DATA}/fonts/MTLmr3m.ttf)

add_subdirectory(src)
add_subdirectory(web)
