#!/usr/bin/env bash
# The whole process, from its launch until the diagram has painted the net of a generated
# document: one net of N entities and N-1 links, all drawn (N = 1,000, 10,000 and 30,000 unless
# given), in two forms: as generated (each entity stores only its place and size, no link its
# look) and as the program saves it (opened, drawn and saved once by generate_document ...
# saved: every look whole, what a user's document holds). The program runs under a virtual X server (Xvfb); with PROCYRA_PAINT_MARK it writes
# the time of the first paint of the diagram with the net in it, and the process's peak memory
# (VmHWM) is read then. Each figure is set against pugixml alone on the same file
# (bench/bare_xml: its cold parse, and the heap of its tree).
# Usage: bench/startup-process.sh [runs] [N...]. Needs a build with -DPROCYRA_BENCH=ON
# (scripts/build), xvfb-run; matchbox-window-manager is used when present.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 30000)
build="$(pwd)/${BUILD_DIR:-build}"
program="$build/procyra"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PROCYRA_HOME="$work/home"

median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }

for n in "${sizes[@]}"; do
  for form in generated saved; do
    doc="$work/net$n-$form.qmf"
    if [ "$form" = saved ]; then
      "$build/bench/generate_document" 1 "$n" 1 "$doc" saved
    else
      "$build/bench/generate_document" 1 "$n" 1 "$doc"
    fi
    read -r cold _ _ treeMB < <("$build/bench/bare_xml" "$doc")
    times=() peaks=()
    for _ in $(seq 1 "$runs"); do
      mark="$work/painted"
      rm -f "$mark"
      read -r t peak < <(PROCYRA_PAINT_MARK="$mark" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
        if command -v matchbox-window-manager >/dev/null; then matchbox-window-manager -use_titlebar no & sleep 0.5; fi
        start=$(date +%s%3N)
        "$0" "$1" >/dev/null 2>&1 & app=$!
        for i in $(seq 1 12000); do
          [ -s "$2" ] && break
          sleep 0.005
        done
        peak=$(awk "/VmHWM/ {print \$2}" /proc/$app/status)
        kill $app 2>/dev/null || true
        wait $app 2>/dev/null || true
        if [ -s "$2" ]; then echo $(( $(cat "$2") - start )) "$peak"; else echo never "$peak"; fi
      ' "$program" "$doc" "$mark")
      echo "N=$n $form: painted after $t ms, peak memory $(( peak * 1024 / 1000000 )) MB"
      times+=("$t")
      peaks+=("$peak")
    done
    t=$(printf "%s\n" "${times[@]}" | median)
    peak=$(printf "%s\n" "${peaks[@]}" | median)
    awk -v n="$n" -v form="$form" -v t="$t" -v cold="$cold" -v peak="$peak" -v tree="$treeMB" 'BEGIN {
      printf "N=%d %s, median of %d runs: painted %d ms (%.1fx the cold bare parse of %.1f ms, %.1f us per entity); peak %.0f MB (%.2fx the bare tree of %.1f MB)\n",
        n, form, '"$runs"', t, t / cold, cold, t * 1000 / n, peak * 1.024 / 1000, peak * 1.024 / 1000 / tree, tree }'
  done
done
