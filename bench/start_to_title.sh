#!/usr/bin/env bash
# The real program on a large model: the time from start to the window title naming the model,
# and the peak memory of the run (from /usr/bin/time -v), on a virtual X display.
# usage: start_to_title.sh BUILD_DIR [FACTOR | MODEL_FILE]
#   FACTOR 10: ten times the reference model (the default); MODEL_FILE: that file instead
set -u
build=$(cd "$1" && pwd); factor=${2:-10}
work=$(mktemp -d /tmp/korvane-start-XXXXXX)
source "$(dirname "$0")/../tests/smoke/virtual_display.sh"
cleanup() { end_started_processes; rm -rf "$work"; }
trap cleanup EXIT
start_virtual_display "$work"

model="$work/groot.plessdoc"
if [ -f "$factor" ]; then
  cp "$factor" "$model" || fail "model niet gekopieerd"
else
  "$build/bench/write_reference_model" "$model" "$factor" || fail "model niet geschreven"
fi
echo "model: $(du -m "$model" | cut -f1) MB"
cat "$model" >/dev/null  # in the page cache, as after a save

export XDG_DATA_HOME="$work/data"
start=$(date +%s.%N)
/usr/bin/time -v -o "$work/time.txt" "$build/korvane" "$model" >"$work/korvane.log" 2>&1 &
app_pid=$!
expected="groot.plessdoc - Korvane"
title=""
while kill -0 "$app_pid" 2>/dev/null; do
  window=$(xdotool search --class korvane 2>/dev/null | head -n 1)
  [ -n "$window" ] && title=$(xdotool getwindowname "$window" 2>/dev/null)
  [ "$title" = "$expected" ] && break
  sleep 0.02
done
end=$(date +%s.%N)
[ "$title" = "$expected" ] || fail "titel is '$title': $(cat "$work/korvane.log")"
printf 'start tot titel: %.2f s\n' "$(echo "$end - $start" | bc)"
sleep 2  # a few idle frames with the model open
"$build/tests/smoke_xclose" "$window"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
wait "$app_pid"
app_pid=""
grep -E "Maximum resident set size|Elapsed|User time|System time|Percent of CPU|Minor" "$work/time.txt"
