# Every outside library comes from Debian's packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Core libraries: no GUI library among them.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)  # fingerprints of snapshot pieces
pkg_check_modules(SIMDJSON REQUIRED IMPORTED_TARGET simdjson)  # UTF-8 validation at memory speed
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)  # packed undo snapshot pieces
find_package(pugixml REQUIRED)
find_package(RapidJSON QUIET)
find_path(RAPIDJSON_HEADER_DIR rapidjson/reader.h REQUIRED)
add_library(korvane_rapidjson INTERFACE)
target_include_directories(korvane_rapidjson SYSTEM INTERFACE ${RAPIDJSON_HEADER_DIR})
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-png)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
# The SVG reader's font database of the exports (one embedded face).
pkg_check_modules(EXPORT_FONTS REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

# GUI libraries: only the UI layer links these.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_package(glfw3 REQUIRED)
find_package(X11 REQUIRED)  # the main window's display errors (platform/window_watch)
find_package(OpenGL REQUIRED)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
include(GoogleTest)
