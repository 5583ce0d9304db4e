#!/usr/bin/env bash
# A start argument with the model file's extension that is no regular file: a pipe (which would
# wait for a writer for ever) and a link to a device that never ends. Each time the window opens,
# draws the new document and closes when asked, as smoke.sh checks.
# usage: start_argument_smoke.sh KORVANE XCLOSE WORKDIR
set -u
binary=$1; xclose=$2; work=$3
here=$(dirname "$0")
mkdir -p "$work"
rm -f "$work/f.plessdoc" "$work/z.plessdoc"
mkfifo "$work/f.plessdoc" || { echo "SMOKE FAILED: mkfifo" >&2; exit 1; }
ln -s /dev/zero "$work/z.plessdoc" || { echo "SMOKE FAILED: ln -s" >&2; exit 1; }
for name in f.plessdoc z.plessdoc; do
  "$here/smoke.sh" "$binary" "$xclose" "$work/run-$name" "Naamloos - Korvane" "$work/$name" || exit 1
done
