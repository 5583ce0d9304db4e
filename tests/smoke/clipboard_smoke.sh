#!/usr/bin/env bash
# Starts the real program with the fixture model on a virtual X display, selects every node
# of the open view (Ctrl+A) and copies them (Ctrl+C), then reads the system clipboard with
# xclip: it must hold the names of the copied elements, one per line. There is no window
# manager: every key goes to the window that `xdotool windowfocus` chose.
# usage: clipboard_smoke.sh KORVANE XCLOSE WORKDIR MODEL
set -u
binary=$1; xclose=$2; work=$3; model=$4
rm -rf "$work"; mkdir -p "$work"
command -v xclip >/dev/null || { echo "SMOKE FAILED: xclip ontbreekt (scripts/install-deps.sh)" >&2; exit 1; }
source "$(dirname "$0")/virtual_display.sh"
start_virtual_display "$work"

export XDG_DATA_HOME="$work/data"
"$binary" "$model" >"$work/korvane.log" 2>&1 &
app_pid=$!

wait_for_window 20
for _ in $(seq 50); do
  [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "fixture.plessdoc - Korvane" ] && break
  sleep 0.1
done

xdotool windowfocus --sync "$window"
sleep 0.3
xdotool key --window "$window" ctrl+a
sleep 0.2
xdotool key --window "$window" ctrl+c

expected=$'Webwinkel\nKlant\nBestelling plaatsen'
text=""
for _ in $(seq 50); do
  text=$(timeout 2 xclip -o -selection clipboard 2>/dev/null)
  [ "$text" = "$expected" ] && break
  sleep 0.1
done
[ "$text" = "$expected" ] || fail "klembord houdt '$text', verwacht '$expected'"

# A character that the keyboard map lacks: xdotool types it through a spare keycode, which
# the window toolkit knows no name for. The program must not complain about it.
xdotool key --window "$window" eacute
sleep 0.3

"$xclose" "$window" || fail "sluitverzoek niet verstuurd"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "programma sluit niet binnen 10 s"
wait "$app_pid"
app_pid=""
[ -s "$work/korvane.log" ] && fail "terminaluitvoer: $(cat "$work/korvane.log")"
echo "smoke ok: klembord houdt de namen van de gekopieerde elementen"
