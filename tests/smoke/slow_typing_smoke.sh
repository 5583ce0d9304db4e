#!/usr/bin/env bash
# Starts the real program with the fixture model on a virtual X display, on one processor core
# that a busy loop shares, so that its frames come late. A name typed fast into the name editor,
# Enter, and a click on the empty canvas 150 ms later, then Ctrl+S: the file must hold exactly
# the typed name. There is no window manager: every key goes to the window that `xdotool
# windowfocus` chose.
# usage: slow_typing_smoke.sh KORVANE XCLOSE WORKDIR MODEL
set -u
binary=$1; xclose=$2; work=$3; model=$4
rm -rf "$work"; mkdir -p "$work"
command -v taskset >/dev/null || { echo "SMOKE FAILED: taskset ontbreekt" >&2; exit 1; }
source "$(dirname "$0")/virtual_display.sh"
busy_pid=""
trap '[ -n "$busy_pid" ] && kill "$busy_pid" 2>/dev/null; end_started_processes' EXIT
start_virtual_display "$work"

file="$work/fixture.plessdoc"
cp "$model" "$file"
klant=bbf215d9-d599-473a-9d8b-89c8177296ac
typed="Snelle levering binnen een dag"

taskset -c 0 sh -c 'while :; do :; done' &
busy_pid=$!
export XDG_DATA_HOME="$work/data"
taskset -c 0 "$binary" "$file" >"$work/korvane.log" 2>&1 &
app_pid=$!

wait_for_window 30
for _ in $(seq 100); do
  [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "fixture.plessdoc - Korvane" ] && break
  sleep 0.1
done
sleep 1
xdotool windowfocus --sync "$window"
sleep 0.3

# The node "Klant" in the default layout, then a place on the canvas where no node lies.
xdotool mousemove 399 252; sleep 0.3; xdotool click 1; sleep 0.8
xdotool key F2; sleep 0.5
xdotool key ctrl+a; sleep 0.3
xdotool type --delay 30 "$typed"
xdotool key Return; sleep 0.15
xdotool mousemove 420 442 click 1
xdotool key ctrl+s

name=""
for _ in $(seq 300); do
  name=$(grep "\"id\":\"$klant\"" "$file" | grep -o '"name":"[^"]*"')
  [ "$name" = "\"name\":\"$typed\"" ] && break
  sleep 0.1
done
[ "$name" = "\"name\":\"$typed\"" ] || fail "het bestand houdt $name, verwacht de getypte naam \"$typed\""

# Saved: the close request ends the program without a question.
"$xclose" "$window" || fail "sluitverzoek niet verstuurd"
for _ in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "programma sluit niet binnen 20 s"
wait "$app_pid"
app_pid=""
[ -s "$work/korvane.log" ] && fail "terminaluitvoer: $(cat "$work/korvane.log")"
echo "smoke ok: de snel getypte naam is bewaard terwijl de frames laat komen"
