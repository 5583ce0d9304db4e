#!/usr/bin/env bash
# Opens the native save dialog from a small GLFW window on a virtual X display (Ctrl+S in
# the window), checks that the dialog appears with the proposed name in the start folder,
# and answers it twice: Escape cancels, Enter chooses the proposed file. Ctrl is released
# inside the dialog; the window must know afterwards that it is no longer held.
# There is no window manager: every key goes to the window that `xdotool windowfocus` chose.
# usage: file_dialog_smoke.sh PROBE WORKDIR
set -u
probe=$1; work=$2
rm -rf "$work"; mkdir -p "$work/start"
source "$(dirname "$0")/virtual_display.sh"
start_virtual_display "$work"
export NO_AT_BRIDGE=1 GTK_USE_PORTAL=0
# As on a terminal without a desktop session: no session bus and no settings store chosen.
# The dialog must still print nothing.
unset GSETTINGS_BACKEND DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 -p "$work/run"; export XDG_RUNTIME_DIR="$work/run"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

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

# One round: open the dialog, answer it with key $1, expect the output line $2.
round() {
  local answer=$1 expected=$2 log="$work/probe-$1.log"
  "$probe" "$work/start" "Proef.plessdoc" >"$log" 2>"$work/probe-$1.err" &
  app_pid=$!
  local window
  window=$(visible_window "Dialoogproef" 200) || fail "geen proefvenster binnen 20 s: $(cat "$work/probe-$1.err")"
  sleep 0.5  # the first frames
  xdotool windowfocus --sync "$window" || fail "proefvenster krijgt de focus niet"
  xdotool keydown ctrl key s
  local dialog
  dialog=$(visible_window "Opslaan als" 150) || fail "geen opslagvenster binnen 15 s: $(cat "$log" "$work/probe-$1.err")"
  sleep 0.5  # the chooser fills its folder view
  [ "$answer" = "Escape" ] && import -window root "$work/dialog.png"
  xdotool windowfocus --sync "$dialog" || fail "opslagvenster krijgt de focus niet"
  xdotool keyup ctrl
  sleep 0.2
  xdotool key "$answer"
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then fail "$answer sluit het venster niet binnen 10 s"; fi
  wait "$app_pid"; local status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "afsluitstatus $status na $answer: $(cat "$log" "$work/probe-$1.err")"
  [ -s "$work/probe-$1.err" ] && fail "terminaluitvoer na $answer: $(cat "$work/probe-$1.err")"
  grep -qxF "$expected" "$log" || fail "na $answer verwacht '$expected', kreeg: $(cat "$log")"
  grep -qxF "ctrl na venster: nee" "$log" || fail "Ctrl blijft ingedrukt na het venster: $(cat "$log")"
  grep -qxF "imgui ctrl: nee" "$log" || fail "ImGui houdt Ctrl vast na het venster: $(cat "$log")"
  echo "$answer: $expected"
}

round Escape "geannuleerd"
round Return "gekozen: $work/start/Proef.plessdoc"
echo "smoke ok: opslagvenster verschijnt, Escape annuleert, Enter kiest"
