#!/bin/bash
# Writes the same session's files with two builds of the program and says
# whether they are byte for byte the same: a trace file before and after a
# recording, default.dat, the CSV, an overlay, the window as a bitmap, and
# a sweep recording (compared through its waterfall picture, since its
# records hold the capture times). Both runs take the same clock
# (faketime, Debian's package faketime, held near one moment) and the same
# stream of sweeps.
#
#   tools/same_files.sh OLD/ktr58 NEW/ktr58
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 OLD_KTR58 NEW_KTR58" >&2; exit 2; }
command -v faketime >/dev/null || { echo "$0 needs faketime (apt-get install faketime)" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

session() {
    local bin=$1 out=$2
    mkdir -p "$out"
    cat > "$out/session.ktr" <<SCRIPT
click Command29
click RUN_BUTTON
sweeps 12
click STOP_BUTTON
answer file $out/t.trc
click save_traces
answer file $out/t.csv
click save_csv
answer file $out/o.bmp
click save_overlay
click remove_overlay
answer file $out/w.bmp
answer message ok
click save_form_bitmap
click vert_offset
click Command9
answer file $out/r.ktrec
click record_sweeps
click Command22
click RUN_BUTTON
sweeps 6
click stop_recording
click STOP_BUTTON
answer file $out/t2.trc
click save_traces
quit
SCRIPT
    (cd "$out" && QT_QPA_PLATFORM=offscreen FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "@2026-12-13 12:00:00 x0.01" "$bin" \
        --simulate=stream:"$root/tests/scripts/streams/moving_carrier.txt" --script session.ktr >/dev/null 2>&1)
    "$bin" waterfall "$out/r.ktrec" -o "$out/r.png" >/dev/null
}

session "$(realpath "$1")" "$work/old"
session "$(realpath "$2")" "$work/new"
status=0
for f in t.trc t2.trc default.dat t.csv o.bmp w.bmp r.png; do
    if cmp -s "$work/old/$f" "$work/new/$f"; then
        echo "$f: the same ($(stat -c %s "$work/new/$f") bytes)"
    else
        echo "$f: DIFFERS"
        status=1
    fi
done
exit $status
