#!/usr/bin/env bash
# The real program opening one large ArchiMate view (a grid of components, bench/grid_view.hpp,
# each joined to its right and lower neighbour): the time from start to the window title naming
# the model, and from a key pressed as the title appears to the frame that takes it and to the
# frame after that one (the key's frame drawn), from the program's frame log
# (KORVANE_FRAME_LOG), on a virtual X display.
# usage: key_after_title.sh BUILD_DIR [NODES... [-- PROGRAM]]
#   NODES: the views' sizes (300000 and 1000000 by default); PROGRAM: another build's korvane to
#   measure on the same files (the build before a change)
set -u
build=$(cd "$1" && pwd); shift
sizes=(); program=$build/korvane
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then program=$2; break; fi
  sizes+=("$1"); shift
done
[ ${#sizes[@]} -gt 0 ] || sizes=(300000 1000000)
source "$(dirname "$0")/../tests/smoke/virtual_display.sh"
source "$(dirname "$0")/program_on_display.sh"
begin_on_display key

for nodes in "${sizes[@]}"; do
  model="$work/raster-$nodes.plessdoc"
  "$build/bench/write_grid_model" "$model" "$nodes" || fail "model niet geschreven"
  cat "$model" >/dev/null  # in the page cache, as after a save
  start=$(date +%s.%N)
  # Each line of the frame log with the time it came.
  KORVANE_FRAME_LOG=1 "$program" "$model" 2> >(while IFS= read -r line; do echo "$(date +%s.%N) $line"; done \
    >"$work/frames-$nodes.log") >/dev/null &
  app_pid=$!
  wait_for_window 300
  expected="raster-$nodes.plessdoc - Korvane"
  title=""
  while kill -0 "$app_pid" 2>/dev/null; do
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    [ "$title" = "$expected" ] && break
    sleep 0.02
  done
  [ "$title" = "$expected" ] || fail "titel is '$title'"
  titled=$(date +%s.%N)
  xdotool key --window "$window" ctrl+f
  pressed=$(date +%s.%N)
  sleep 15
  echo "$nodes knopen: titel na $(echo "$titled - $start" | bc) s; van de toets tot het beeld dat hem neemt $(
    awk -v k="$pressed" '$1 > k && /input/ { printf "%.2f s, tot het beeld daarna ", $1 - k; getline; printf "%.2f s", $1 - k; exit }' \
      "$work/frames-$nodes.log")"
  close_program "$build"
  rm -f "$model"
done
