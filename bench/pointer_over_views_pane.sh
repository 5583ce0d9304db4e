#!/usr/bin/env bash
# The real program with the pointer moving over the Views pane of a model file of a million
# folders, each in the one before and all at the top level (tests/model/deep_documents.hpp,
# every folder open), on a virtual X display: the CPU time of the main thread over some seconds
# of pointer moves, and from the frame log (KORVANE_FRAME_LOG) the number of frames drawn and the
# time between them.
# usage: pointer_over_views_pane.sh BUILD_DIR [SECONDS [PROGRAM [FOLDERS]]]
#   PROGRAM: another build's korvane to measure on the same files (the build before a change)
set -u
build=$(cd "$1" && pwd); seconds=${2:-10}; program=${3:-$build/korvane}; folders=${4:-1000000}
source "$(dirname "$0")/../tests/smoke/virtual_display.sh"
source "$(dirname "$0")/program_on_display.sh"
begin_on_display views
export KORVANE_FRAME_LOG=1  # the frame log: the times between frames

for shape in keten plat; do
  model="$work/mappen-$shape.plessdoc"
  "$build/bench/write_deep_model" "$model" "$folders" "$shape" || fail "model niet geschreven"
  open_in_program "$program" "$model"
  sleep 5  # opened and settled
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # A move every 20 ms up and down over the rows of the Views pane (the lower left of the
  # default layout).
  moves=$((seconds * 50))
  lines=$(wc -l <"$work/korvane.log")
  measured_pointer_moves "$moves" 'WIDTH * 3 / 100 + (i % 7) * WIDTH / 100' 'HEIGHT * 72 / 100 + (i % 23) * HEIGHT / 150'
  # The times between the frames drawn during the moves.
  frames=$(tail -n +$((lines + 1)) "$work/korvane.log" | awk '/beeld/ { t = $3 + 0; if (n++) { d = t - last; s += d; if (d > m) m = d; print d } last = t }' | sort -n |
    awk '{ v[NR] = $1 } END { if (NR == 0) { print "0 beelden"; exit } printf "%d beelden, tussen twee: mediaan %.1f ms, grootste %.1f ms", NR + 1, v[int((NR + 1) / 2)] * 1000, v[NR] * 1000 }')
  echo "$folders mappen ($shape): hoofddraad $core kern over $took s, $moves bewegingen; $frames"
  close_program "$build"
done
