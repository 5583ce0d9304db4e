#!/usr/bin/env bash
# The real program left alone on a virtual X display, the pointer outside its window: the
# processor time (user and system, all threads, from /proc/PID/stat) it uses over SECONDS of
# idle, per model: the smoke test's small model, a view with a route of 300,000 bends in sight
# (each frame of which is slow under software OpenGL), a view of 1,000 databases on one spot and
# a view of 1,000,000 nodes. The measurement starts once the frames after opening are done (the
# program used less than 0.05 s in a second, or after a minute). A program that sits in the
# background should cost next to nothing.
# usage: idle_cpu.sh BUILD_DIR [SECONDS [MODEL_FILE...]]   (model files instead of the three)
#        KORVANE=PROGRAM idle_cpu.sh ...                      (another build of the program)
set -u
build=$(cd "$1" && pwd); seconds=${2:-10}
binary=${KORVANE:-$build/korvane}
shift; [ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/korvane-idle-XXXXXX)
source "$here/../tests/smoke/virtual_display.sh"
cleanup() { end_started_processes; rm -rf "$work"; }
trap cleanup EXIT
start_virtual_display "$work"
export XDG_DATA_HOME="$work/data"

cpu_seconds() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  set -- $stat
  echo "scale=3; (${12} + ${13}) / $(getconf CLK_TCK)" | bc
}

models=("$@")
if [ ${#models[@]} -eq 0 ]; then
  cp "$here/../tests/smoke/fixture.plessdoc" "$work/klein.plessdoc"
  "$build/bench/write_route_model" "$work/route-300000.plessdoc" 300000 || fail "route niet geschreven"
  "$build/bench/write_crowded_model" "$work/databases-stacked-1000.plessdoc" databases-stacked 1000 ||
    fail "databases niet geschreven"
  "$build/bench/write_grid_model" "$work/nodes-1000000.plessdoc" 1000000 || fail "raster niet geschreven"
  models=("$work/klein.plessdoc" "$work/route-300000.plessdoc" "$work/databases-stacked-1000.plessdoc"
          "$work/nodes-1000000.plessdoc")
fi

for model in "${models[@]}"; do
  name=$(basename "$model")
  "$binary" "$model" >"$work/korvane.log" 2>&1 &
  app_pid=$!
  wait_for_window 60
  for _ in $(seq 3000); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$name - Korvane" ] && break
    kill -0 "$app_pid" 2>/dev/null || fail "$name: programma stopte: $(cat "$work/korvane.log")"
    sleep 0.1
  done
  xdotool mousemove 1250 1000
  # The frames after opening, drawn however slowly.
  previous=$(cpu_seconds "$app_pid")
  for _ in $(seq 60); do
    sleep 1
    now=$(cpu_seconds "$app_pid")
    [ "$(echo "$now - $previous < 0.05" | bc)" -eq 1 ] && break
    previous=$now
  done
  before=$(cpu_seconds "$app_pid")
  sleep "$seconds"
  after=$(cpu_seconds "$app_pid")
  printf '%s: %.2f s processortijd in %s s stilstand\n' "$name" "$(echo "$after - $before" | bc)" "$seconds"
  "$build/tests/smoke_xclose" "$window"
  for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
done
