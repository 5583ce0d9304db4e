#!/usr/bin/env bash
# Starts the real program with the fixture model on a virtual X display and takes its main window
# away from outside, as another X client can: `xdotool windowclose` destroys the window (not a
# close request), `xdotool windowkill` cuts the program's connection to the display. Each round
# runs once without and once after a native file dialog (Ctrl+O, answered with Escape): GTK's own
# display error handling must not keep the program running without a window; and the window is
# destroyed once while the file dialog is open over it. Every time the
# program must end within a few seconds, with status 1 and its Dutch message on standard error,
# and nothing else there. A close request as a window manager sends it (xclose) still asks about
# the unsaved change first. There is no window manager: every key goes to the window that
# `xdotool windowfocus` chose.
# usage: window_lost_smoke.sh KORVANE XCLOSE WORKDIR MODEL [REPEATS]
set -u
binary=$1; xclose=$2; work=$3; model=$4; repeats=${5:-1}
rm -rf "$work"; mkdir -p "$work"
source "$(dirname "$0")/virtual_display.sh"
start_virtual_display "$work"
export NO_AT_BRIDGE=1 GTK_USE_PORTAL=0
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

destroyed="Korvane: het hoofdvenster is verdwenen (een ander programma heeft het vernietigd); Korvane stopt."
broken="Korvane: de verbinding met het beeldscherm is verbroken; Korvane stopt."
lost=" De wijzigingen die nog niet waren opgeslagen, konden niet meer worden bewaard en zijn verloren."
nothing_lost=" Er is niets verloren: er waren geen wijzigingen die nog niet waren opgeslagen."

# Waits up to $2 tenths of a second for a visible window whose name is exactly $1.
visible_window() {
  local found=""
  for _ in $(seq "$2"); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits up to $2 tenths of a second for the main window's title to be $1.
title_becomes() {
  for _ in $(seq "$2"); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# One round: start, optionally use the file dialog ($2 = dialog) or make a change ($2 = change),
# take the window away with `xdotool $1`, expect the message $3.
round() {
  local how=$1 before=$2 expected=$3 name="$1-$2-$4"
  local file="$work/$name.plessdoc" log="$work/$name.log"
  cp "$model" "$file"
  "$binary" "$file" >"$log" 2>&1 &
  app_pid=$!
  wait_for_window 30
  title_becomes "$name.plessdoc - Korvane" 300 || fail "$name: titel is '$(xdotool getwindowname "$window")'"
  sleep 0.5
  xdotool windowfocus --sync "$window" || fail "$name: hoofdvenster krijgt de focus niet"
  sleep 0.3
  case $before in
    dialog)
      xdotool key ctrl+o
      local dialog
      dialog=$(visible_window "Bestand openen" 300) || fail "$name: geen openvenster binnen 30 s: $(cat "$log")"
      sleep 0.5
      xdotool windowfocus --sync "$dialog" || fail "$name: openvenster krijgt de focus niet"
      xdotool key Escape
      for _ in $(seq 100); do
        [ -z "$(xdotool search --onlyvisible --name '^Bestand openen$' 2>/dev/null)" ] && break
        sleep 0.1
      done
      xdotool windowfocus --sync "$window" || fail "$name: hoofdvenster krijgt de focus niet terug"
      sleep 1  # the frames after the dialog
      ;;
    open-dialog)
      # The window goes while the dialog is open over it: the dialog closes, and so does the program.
      xdotool key ctrl+o
      visible_window "Bestand openen" 300 >/dev/null || fail "$name: geen openvenster binnen 30 s: $(cat "$log")"
      sleep 0.5
      ;;
    change)
      # The node "Klant" in the default layout, renamed.
      xdotool mousemove 399 252; sleep 0.3; xdotool click 1; sleep 0.8
      xdotool key F2; sleep 0.5
      xdotool type --delay 30 "Ander"
      xdotool key Return; sleep 0.3
      xdotool mousemove 420 442 click 1
      title_becomes "$name.plessdoc (gewijzigd) - Korvane" 100 || fail "$name: geen wijziging: '$(xdotool getwindowname "$window")'"
      # A close request as a window manager sends it asks about the change: the program stays.
      "$xclose" "$window" || fail "$name: sluitverzoek niet verstuurd"
      sleep 2
      kill -0 "$app_pid" 2>/dev/null || fail "$name: het sluitverzoek beëindigde het programma zonder te vragen: $(cat "$log")"
      ;;
  esac
  local since
  since=$(date +%s.%N)
  xdotool "$how" "$window" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then
    local rss
    rss=$(ps -o rss= -p "$app_pid" 2>/dev/null)
    fail "$name: het programma loopt 10 s na 'xdotool $how' nog (RSS ${rss:-?} kB): $(cat "$log")"
  fi
  wait "$app_pid"; local status=$?
  app_pid=""
  local took
  took=$(echo "$(date +%s.%N) - $since" | bc)
  [ "$status" -eq 1 ] || fail "$name: afsluitstatus $status, verwacht 1: $(cat "$log")"
  [ "$(cat "$log")" = "$expected" ] || fail "$name: terminaluitvoer '$(cat "$log")', verwacht '$expected'"
  printf '%s: beëindigd na %.1f s\n' "$name" "$took"
}

for i in $(seq "$repeats"); do
  round windowclose change "$destroyed$lost" "$i"
  round windowclose dialog "$destroyed$nothing_lost" "$i"
  round windowclose open-dialog "$destroyed$nothing_lost" "$i"
  round windowkill none "$broken$nothing_lost" "$i"
  round windowkill change "$broken$lost" "$i"
  round windowkill dialog "$broken$nothing_lost" "$i"
done
echo "smoke ok: een van buitenaf vernietigd hoofdvenster of een verbroken verbinding beëindigt het programma met een melding"
