#!/usr/bin/env bash
# The real program opening views of thousands of pools, lanes or databases, sound and damaged:
# for each the time from start to the window title (bench/start_to_title.sh) on a generated file,
# so that a damaged file can be compared with a sound one of its size.
# usage: crowded_views_to_title.sh BUILD_DIR [COUNT]    (COUNT 1000: 1,000 pools apart, on one
#        spot and overlapping; 5,000 apart and off the grid; one pool of 10,000 lanes apart and on
#        one spot; 1,000 databases apart, on one spot and overlapping)
set -u
build=$(cd "$1" && pwd); count=${2:-1000}
here=$(dirname "$0")
work=$(mktemp -d /tmp/korvane-crowded-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
for run in "pools-apart $count" "pools-stacked $count" "pools-tiled $count" \
           "pools-apart $((count * 5))" "pools-off-grid $((count * 5))" \
           "lanes-apart $((count * 10))" "lanes-stacked $((count * 10))" \
           "databases-apart $count" "databases-stacked $count" "databases-tiled $count"; do
  set -- $run
  file="$work/$1-$2.plessdoc"
  "$build/bench/write_crowded_model" "$file" "$1" "$2" || exit 1
  echo "== $1 $2"
  bash "$here/start_to_title.sh" "$build" "$file" | grep -E "start tot titel|User time|Percent of CPU" || status=1
done
exit $status
