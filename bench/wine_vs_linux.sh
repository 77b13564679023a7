#!/usr/bin/env bash
# The Windows zarvikctl under Wine against the Linux one, on one simulated device paced like
# a wire at 19200 baud: the read-out and the programming, in turns, RUNS times each (default
# 5). Prints for each the medians of the exchange itself (first byte sent to last byte
# received, from --trace) and of the whole program run, and their ratios Windows/Linux.
# Needs the dev build (zarvik-sim, zarvikctl) and the win64 build (zarvikctl.exe).
#   bench/wine_vs_linux.sh [RUNS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
export ZARVIK_WIN_BUILD="$top/build/win64"
source "$top/tools/wine/environment.sh"
linux_ctl="$top/build/dev/src/ctl/zarvikctl"
win_ctl="$ZARVIK_WIN_BUILD/zarvikctl.exe"
work=$(mktemp -d)
link="$WINEPREFIX/dosdevices/com29"
"$top/build/dev/simulator/zarvik-sim" --baud 19200 --link "$link" >"$work/terminal" &
sim=$!
trap 'kill $sim 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/terminal" ] && break; sleep 0.05; done
"$linux_ctl" read --port "$link" -o "$work/image.rt1" >/dev/null

# Microseconds from the first byte sent to the last byte received.
exchange_us() { awk '!/^#/ { if (first == "") first = $1; last = $1 } END { print last - first }' "$1"; }
now_us() { echo $(($(date +%s%N) / 1000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for ((i = 0; i < runs; i++)); do
    for task in read program; do
        for build in linux windows; do
            begin=$(now_us)
            if [ $build = linux ]; then
                if [ $task = read ]; then
                    "$linux_ctl" read --port "$link" --trace "$work/trace" -o "$work/out.rt1" >/dev/null
                else
                    "$linux_ctl" program --port "$link" --trace "$work/trace" "$work/image.rt1" >/dev/null
                fi
            else
                if [ $task = read ]; then
                    wine "$win_ctl" read --port COM29 --trace "$(winepath -w "$work/trace")" \
                        -o "$(winepath -w "$work/out.rt1")" >/dev/null 2>&1
                else
                    wine "$win_ctl" program --port COM29 --trace "$(winepath -w "$work/trace")" \
                        "$(winepath -w "$work/image.rt1")" >/dev/null 2>&1
                fi
            fi
            echo $(($(now_us) - begin)) >>"$work/$task-$build-whole"
            tr -d '\r' <"$work/trace" >"$work/trace.txt"
            exchange_us "$work/trace.txt" >>"$work/$task-$build-exchange"
        done
    done
done

printf '%-10s %-9s %12s %12s %8s\n' task figure "Linux ms" "Windows ms" ratio
for task in read program; do
    for figure in exchange whole; do
        l=$(median <"$work/$task-linux-$figure")
        w=$(median <"$work/$task-windows-$figure")
        awk -v t=$task -v f=$figure -v l="$l" -v w="$w" \
            'BEGIN { printf "%-10s %-9s %12.1f %12.1f %8.2f\n", t, f, l / 1000, w / 1000, w / l }'
    done
done
echo "($runs runs each, medians; the device paced at 19200 baud)"
