# Sourced by the benchmarks that measure the real program on a virtual X display, after
# tests/smoke/virtual_display.sh: opening a file in the program, the main thread's share of a
# core during a run of xdotool, and closing the program as a user does.

# begin_on_display NAME: a work folder of its own ($work, /tmp/korvane-NAME-…), removed at the
# end with the processes started there, a virtual X display, and a settings folder in it.
begin_on_display() {
  work=$(mktemp -d "/tmp/korvane-$1-XXXXXX")
  cleanup() { end_started_processes; rm -rf "$work"; }
  trap cleanup EXIT
  start_virtual_display "$work"
  export XDG_DATA_HOME="$work/data"
}

# wait_for_title TITLE: once the program's window ($window) shows TITLE, within 300 s.
wait_for_title() {
  local title=""
  for _ in $(seq 3000); do
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    [ "$title" = "$1" ] && return 0
    sleep 0.1
  done
  fail "titel is '$title'"
}

# open_in_program PROGRAM MODEL: the program started on the file (its output in
# $work/korvane.log), once its window shows the file's title; sets app_pid and window.
open_in_program() {
  "$1" "$2" >"$work/korvane.log" 2>&1 &
  app_pid=$!
  wait_for_window 60
  wait_for_title "$(basename "$2") - Korvane"
}

# Main-thread CPU ticks (user + system) of a process.
main_thread_ticks() { awk '{ print $14 + $15 }' "/proc/$1/task/$1/stat"; }

# measured_xdotool ARGS...: runs xdotool with the arguments; sets `took` to the seconds it took
# and `core` to the program's ($app_pid) main thread's share of a core meanwhile.
measured_xdotool() {
  local ticks before after start
  ticks=$(getconf CLK_TCK)
  before=$(main_thread_ticks "$app_pid"); start=$(date +%s.%N)
  xdotool "$@"
  after=$(main_thread_ticks "$app_pid"); took=$(echo "$(date +%s.%N) - $start" | bc)
  core=$(echo "scale=2; ($after - $before) / $ticks / $took" | bc)
}

# measured_pointer_moves MOVES X Y: measured_xdotool over MOVES moves of the pointer in the
# program's window ($window, $WIDTH by $HEIGHT), one every 20 ms, move i (from 0) to the
# arithmetic expressions X and Y of i.
measured_pointer_moves() {
  local i script=()
  for ((i = 0; i < $1; i++)); do
    script+=(mousemove --window "$window" $(($2)) $(($3)) sleep 0.02)
  done
  measured_xdotool "${script[@]}"
}

# close_program BUILD_DIR: closes the window ($window) as the window manager does and waits up
# to 10 s for the program ($app_pid) to end, then ends it.
close_program() {
  "$1/tests/smoke_xclose" "$window"
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
}
