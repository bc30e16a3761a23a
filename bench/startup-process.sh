#!/usr/bin/env bash
# The whole process, from its launch to a shown main window with the sample document in it:
# the program runs under a virtual X server (Xvfb) with a small window manager, and the time
# is taken when the main window's title names the sample (the document window opens
# maximised). Prints each run and the median. Needs a build (scripts/build), xvfb-run,
# xwininfo and matchbox-window-manager (see scripts/screenshot).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
program="${BUILD_DIR:-build}/procyra"
sample="$(pwd)/examples/sample.qmf"
times=()
for _ in $(seq 1 "$runs"); do
  home=$(mktemp -d)
  t=$(PROCYRA_HOME="$home" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    matchbox-window-manager -use_titlebar no & wm=$!
    sleep 0.5
    start=$(date +%s%N)
    "$0" "$1" 2>/dev/null & app=$!
    for i in $(seq 1 1000); do
      xwininfo -root -tree 2>/dev/null | grep -q "sample.qmf" && break
      sleep 0.005
    done
    end=$(date +%s%N)
    kill $app $wm
    wait $app 2>/dev/null || true
    echo $(( (end - start) / 1000000 ))
  ' "$program" "$sample")
  rm -rf "$home"
  echo "start-up to the shown main window with the sample: $t ms"
  times+=("$t")
done
median=$(printf "%s\n" "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "median of $runs runs: $median ms"
