#!/usr/bin/env bash
# Starts the real program on a virtual X display, checks its window, takes a screenshot
# and closes it the way a window manager would.
# usage: smoke.sh KORVANE XCLOSE WORKDIR [EXPECTED_TITLE [ARG...]]
set -u
binary=$1; xclose=$2; work=$3; expected_title=${4:-"Naamloos - Korvane"}
shift 3; [ $# -gt 0 ] && shift
mkdir -p "$work"
source "$(dirname "$0")/virtual_display.sh"
start_virtual_display "$work"

export XDG_DATA_HOME="$work/data"
"$binary" "$@" >"$work/korvane.log" 2>&1 &
app_pid=$!

wait_for_window 20

# The title follows the first frames.
title=""
for _ in $(seq 50); do
  title=$(xdotool getwindowname "$window" 2>/dev/null)
  [ "$title" = "$expected_title" ] && break
  sleep 0.1
done
[ "$title" = "$expected_title" ] || fail "titel is '$title', verwacht '$expected_title'"

geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1200x800" ] || fail "venstergrootte is '$geometry', verwacht 1200x800"

sleep 1
import -window root "$work/screenshot.png" || fail "schermafdruk mislukt"
colours=$(convert "$work/screenshot.png" -format '%k' info:)
[ "${colours:-0}" -gt 2 ] || fail "schermafdruk is een egale kleur"

"$xclose" "$window" || fail "sluitverzoek niet verstuurd"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then fail "programma sluit niet binnen 10 s"; fi
wait "$app_pid"; status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "afsluitstatus $status: $(cat "$work/korvane.log")"
echo "smoke ok: '$title' $geometry, $colours kleuren"
