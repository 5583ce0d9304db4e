# Sourced by the smoke tests: a virtual X display of their own, and the clean-up of what they
# started. Xvfb picks a free display number itself and writes it once it accepts connections.
# The tests still take turns (a CTest resource lock): a server on its way out can free its
# number before it removes its socket, and so take the socket of the next server on that number.
#
#   source virtual_display.sh
#   start_virtual_display "$work"      # sets DISPLAY; the display goes when the script ends
#   app_pid=...                        # a program to kill when the script ends early
#   wait_for_window 20                 # sets `window` to the program's window

xvfb_pid=""; app_pid=""; xvfb_log=""
# A failure also says whether the display was still there, with what the server wrote.
fail() {
  echo "SMOKE FAILED: $*" >&2
  if [ -n "$xvfb_pid" ]; then
    kill -0 "$xvfb_pid" 2>/dev/null || echo "(Xvfb is gestopt)" >&2
    [ -s "$xvfb_log" ] && { echo "Xvfb schreef:" >&2; cat "$xvfb_log" >&2; }
  fi
  exit 1
}
end_started_processes() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap end_started_processes EXIT
# A test run that is stopped (a timeout, Ctrl+C) still ends what it started.
trap 'exit 1' INT TERM HUP

# start_virtual_display WORKDIR: a 1280x1024 screen; its log and display number go to WORKDIR.
# -noreset: otherwise the server resets when its last client leaves (the check below), and the
# program, connecting during that reset, is refused its display ("Failed to open display").
start_virtual_display() {
  local work=$1 number=""
  xvfb_log="$work/xvfb.log"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$xvfb_log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    number=$(head -n 1 "$work/display" 2>/dev/null)
    [ -n "$number" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$number" ] || fail "Xvfb start niet"
  export DISPLAY=":$number" GSETTINGS_BACKEND=memory
  xdotool getdisplaygeometry >/dev/null 2>&1 || fail "display $DISPLAY is niet bereikbaar"
}

# wait_for_window SECONDS: sets `window` to the program's window once it is there; fails when the
# program ($app_pid, its output in $work/korvane.log) ends first or no window comes in time.
wait_for_window() {
  window=""
  for _ in $(seq $(($1 * 10))); do
    window=$(xdotool search --class korvane 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "programma stopte voortijdig: $(cat "$work/korvane.log")"
    sleep 0.1
  done
  fail "geen venster met klasse korvane binnen $1 s"
}
