# Sourced by the benchmarks that measure the real program on a virtual X display, after
# tests/smoke/virtual_display.sh: waiting for a file's title, the main thread's CPU time, and
# closing the program as a user does.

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

# Main-thread CPU ticks (user + system) of a process.
main_thread_ticks() { awk '{ print $14 + $15 }' "/proc/$1/task/$1/stat"; }

# close_program BUILD_DIR: closes the window ($window) as the window manager does and waits up
# to 10 s for the program ($app_pid) to end, then ends it.
close_program() {
  "$1/tests/smoke_xclose" "$window"
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
}
