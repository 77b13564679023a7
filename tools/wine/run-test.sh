#!/usr/bin/env bash
# Runs one cross-built QtTest suite under Wine for CTest: in the prefix of the build, with
# the Qt and compiler run-time libraries on the search path, drawing with Qt's windows
# platform plugin. QtTest's own output to a pipe is lost under Wine, so it goes to a file
# that is shown afterwards. With ZARVIK_HOST_SIMULATOR set (a Linux zarvik-sim), the suite's
# simulators come from simulator-broker.sh.
#
# Suites run side by side, each as if alone: on an X display of its own (Xvfb), in a Wine
# desktop of its own, so that no suite takes another's window activation, and with COM
# numbers of its own for its simulators (a slot of the prefix's COM30 to COM99).
#   run-test.sh SUITE.exe [ARGUMENTS...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/environment.sh"
suite=$1
shift
name=$(basename "$suite")
log=$(mktemp --suffix=.txt)
work=$(mktemp -d)
broker_pid="" xvfb_pid=""
cleanup() {
    for pid in $broker_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    [ -n "${desktop:-}" ] && wine reg delete "$desktops" /v "$desktop" /f >/dev/null 2>&1
    rm -rf "$log" "$work"
}
trap cleanup EXIT

# A slot of seven COM numbers, held while the suite runs (the kernel lets go of it however
# the script ends).
slots="$WINEPREFIX/.zarvik-slots"
mkdir -p "$slots"
slot=""
while [ -z "$slot" ]; do
    for ((n = 0; n < 10; n++)); do
        exec 8>"$slots/$n"
        if flock -n 8; then slot=$n; break; fi
        exec 8>&-
    done
    [ -n "$slot" ] || sleep 0.2
done

Xvfb -displayfd 7 -screen 0 1280x1024x24 -nolisten tcp 7>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 500); do [ -s "$work/display" ] && break; sleep 0.01; done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.err"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# The suite's own Wine desktop (1280 × 1024 on its display), named for this run: a desktop
# of an earlier run may still be ending, with its windows on a display that is gone.
desktop="$name-$$"
desktops='HKCU\Software\Wine\Explorer\Desktops'
wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$name\\Explorer" /v Desktop /d "$desktop" /f \
    >/dev/null 2>&1
wine reg add "$desktops" /v "$desktop" /d 1280x1024 /f >/dev/null 2>&1

if [ -n "${ZARVIK_HOST_SIMULATOR:-}" ]; then
    mkdir "$work/broker"
    ZARVIK_FIRST_COM=$((30 + 7 * slot)) ZARVIK_LAST_COM=$((36 + 7 * slot)) \
        "$here/simulator-broker.sh" "$work/broker" &
    broker_pid=$!
    export ZARVIK_SIM_BROKER="Z:${work//\//\\}\\broker"
fi
wine "$suite" -o "$(winepath -w "$log"),txt" "$@" 2>"$work/wine.err"
status=$?
cat "$log"
# A suite that ended before its totals: what Wine said is all there is to go by.
if [ $status -ne 0 ] && ! grep -q '^Totals: ' "$log"; then
    echo "run-test.sh: $name ended with status $status before its totals; Wine said:"
    cat "$work/wine.err"
fi
exit $status
