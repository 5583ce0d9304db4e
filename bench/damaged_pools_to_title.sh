#!/usr/bin/env bash
# The real program opening BPMN views of many pools, damaged and sound: for each arrangement the
# time from start to the window title (bench/start_to_title.sh) on a generated file, so that a
# damaged file can be compared with a sound one of its size.
# usage: damaged_pools_to_title.sh BUILD_DIR [POOLS]    (POOLS 1000: also 5 times as many
#        pools off the grid and one pool of 10 times as many lanes)
set -u
build=$(cd "$1" && pwd); pools=${2:-1000}
here=$(dirname "$0")
work=$(mktemp -d /tmp/korvane-pools-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
for run in "apart $pools" "stacked $pools" "tiled $pools" "apart $((pools * 5))" "off-grid $((pools * 5))" \
           "lanes-apart $((pools * 10))" "lanes-stacked $((pools * 10))"; do
  set -- $run
  file="$work/$1-$2.plessdoc"
  "$build/bench/write_pool_model" "$file" "$1" "$2" || exit 1
  echo "== $1 $2"
  bash "$here/start_to_title.sh" "$build" "$file" | grep -E "start tot titel|Percent of CPU|User time" || status=1
done
exit $status
