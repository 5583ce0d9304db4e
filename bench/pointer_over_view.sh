#!/usr/bin/env bash
# The real program with the pointer moving over one large ArchiMate view (a grid of components,
# bench/grid_view.hpp, shown from its top-left): the CPU time of the program's main thread over
# some seconds of pointer moves, for a view of 2,000 nodes and one of 100,000, on a virtual X
# display.
# usage: pointer_over_view.sh BUILD_DIR [SECONDS [PROGRAM]]
#   PROGRAM: another build's korvane to measure on the same files (the build before a change)
set -u
build=$(cd "$1" && pwd); seconds=${2:-10}; program=${3:-$build/korvane}
source "$(dirname "$0")/../tests/smoke/virtual_display.sh"
source "$(dirname "$0")/program_on_display.sh"
begin_on_display pointer

for nodes in 2000 100000; do
  model="$work/raster-$nodes.plessdoc"
  "$build/bench/write_grid_model" "$model" "$nodes" || fail "model niet geschreven"
  open_in_program "$program" "$model"
  sleep 3  # opened and settled
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # One xdotool run: a move every 20 ms back and forth across the middle of the window, where
  # the canvas lies.
  moves=$((seconds * 50))
  measured_pointer_moves "$moves" 'WIDTH / 3 + (i % 40) * WIDTH / 120' 'HEIGHT / 3 + (i % 17) * HEIGHT / 60'
  echo "$nodes knopen: hoofddraad $core kern over $took s, $moves bewegingen"
  close_program "$build"
done
