#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Korvane need.
# Only missing packages are installed; apt-get update runs only when something is missing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config make clang
  # tests and benchmarks; the locale sources from which the tests compile a Dutch locale
  libgtest-dev libgmock-dev libbenchmark-dev locales
  # SQLite: the tests run the ERD's SQL in it (library), and by hand (shell)
  libsqlite3-dev sqlite3
  # window, GUI toolkit and GL
  libimgui-dev libglfw3-dev libgl-dev libgl1-mesa-dri libgtk-3-dev
  # the main window's display errors: Xlib's error handlers
  libx11-dev
  # formats and text
  rapidjson-dev libpugixml-dev uuid-dev libicu-dev
  # fingerprints of undo snapshot pieces; UTF-8 validation of large model files
  libxxhash-dev libsimdjson-dev
  # packs the text of undo snapshot pieces
  libzstd-dev
  # rendering of exports and the window icon
  librsvg2-dev libcairo2-dev libjpeg62-turbo-dev libpng-dev
  # the exports' font database: the embedded face alone (Pango on fontconfig)
  libpango1.0-dev libfontconfig-dev
  # embedded font and its metrics
  fonts-dejavu-core libstb-dev
  # the oblique face of the italic texts in the panes
  fonts-dejavu-extra
  # smoke test under a virtual display, screenshots, export checks
  xvfb xauth xdotool imagemagick poppler-utils libxml2-utils
  # reads the system clipboard in the smoke check of copying
  xclip
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Ontbrekende pakketten installeren: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "root-rechten of sudo nodig om pakketten te installeren" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
