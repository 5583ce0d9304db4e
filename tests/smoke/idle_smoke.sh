#!/usr/bin/env bash
# Starts the real program with the fixture model on a virtual X display and leaves it alone: with
# the pointer outside its window (moving there now and then) it must draw nothing, so that the
# processor time it uses over the idle seconds stays under a limit (the loop that woke twice a
# second to draw used 0.4 s over 5 s). What the user sees must not go stale meanwhile: a part of
# the window that another window covered is drawn anew once uncovered, and the caret of a name
# being edited blinks. There is no window manager: every key goes to the window that
# `xdotool windowfocus` chose.
# usage: idle_smoke.sh KORVANE XCLOSE XCOVER WORKDIR MODEL [IDLE_SECONDS [LIMIT_SECONDS]]
set -u
binary=$1; xclose=$2; xcover=$3; work=$4; model=$5; idle=${6:-5}; limit=${7:-0.15}
rm -rf "$work"; mkdir -p "$work"
source "$(dirname "$0")/virtual_display.sh"
start_virtual_display "$work"
export XDG_DATA_HOME="$work/data"

# Processor time (user and system, all threads) the process $1 has used, in seconds.
cpu_seconds() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  set -- $stat
  echo "scale=3; (${12} + ${13}) / $(getconf CLK_TCK)" | bc
}

# The window's picture, or a part of it (GEOMETRY as ImageMagick takes it), as a checksum.
picture() { import -window root -crop "$1" png:- 2>/dev/null | md5sum | cut -d' ' -f1; }

file="$work/fixture.plessdoc"
cp "$model" "$file"
"$binary" "$file" >"$work/korvane.log" 2>&1 &
app_pid=$!
wait_for_window 30
for _ in $(seq 300); do
  [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "fixture.plessdoc - Korvane" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowname "$window")" = "fixture.plessdoc - Korvane" ] || fail "titel: $(xdotool getwindowname "$window")"

# Idle, the pointer outside the window (the window is 1200x800 at the top left of the screen).
xdotool mousemove 1250 1000
sleep 2
before=$(cpu_seconds "$app_pid") || fail "geen processortijd van $app_pid"
steps=$((idle * 2))
for i in $(seq "$steps"); do
  xdotool mousemove $((1210 + i % 60)) $((820 + (i * 37) % 200))
  sleep 0.5
done
after=$(cpu_seconds "$app_pid") || fail "programma stopte: $(cat "$work/korvane.log")"
used=$(echo "$after - $before" | bc)
printf 'processortijd in %d s stilstand: %.3f s\n' "$idle" "$used"
[ "$(echo "$used <= $limit" | bc)" -eq 1 ] || fail "in $idle s stilstand $used s processortijd, verwacht hoogstens $limit s"

# Uncovered: drawn anew.
whole=$(picture 1200x800+0+0)
"$xcover" 100 100 600 400 300 || fail "afdekvenster niet getoond"
shown=""
for _ in $(seq 20); do
  sleep 0.1
  shown=$(picture 1200x800+0+0)
  [ "$shown" = "$whole" ] && break
done
[ "$shown" = "$whole" ] || { import -window root "$work/uncovered.png"; fail "het vrijgekomen deel wordt niet opnieuw getekend (zie $work/uncovered.png)"; }

# The name editor of the node "Klant" in the default layout: its caret blinks while it is open.
xdotool windowfocus --sync "$window" || fail "hoofdvenster krijgt de focus niet"
xdotool mousemove 399 252; sleep 0.3; xdotool click 1; sleep 0.8
xdotool key F2; sleep 0.8
xdotool mousemove 1250 1000; sleep 0.3
declare -A seen=()
for _ in $(seq 14); do
  seen[$(picture 400x120+200+190)]=1
  sleep 0.2
done
[ "${#seen[@]}" -ge 2 ] || { import -window root "$work/caret.png"; fail "de cursor van de naambewerker knippert niet (zie $work/caret.png)"; }
xdotool key Escape; sleep 0.3

"$xclose" "$window" || fail "sluitverzoek niet verstuurd"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "programma sluit niet binnen 10 s"
wait "$app_pid"; status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "afsluitstatus $status: $(cat "$work/korvane.log")"
[ -s "$work/korvane.log" ] && fail "terminaluitvoer: $(cat "$work/korvane.log")"
echo "smoke ok: stil zonder te tekenen ($used s in $idle s), vrijgekomen deel hertekend, cursor knippert"
