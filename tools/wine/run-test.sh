#!/usr/bin/env bash
# Runs one cross-built QtTest suite under Wine for CTest: in the prefix of the build, with
# the Qt and compiler run-time libraries on the search path, drawing with Qt's windows
# platform plugin on the X display (scripts/windows.sh --test gives it an Xvfb one). QtTest's own output to a pipe
# is lost under Wine, so it goes to a file that is shown afterwards. With ZARVIK_HOST_SIMULATOR
# set (a Linux zarvik-sim), the suite's simulators come from simulator-broker.sh.
#   run-test.sh SUITE.exe [ARGUMENTS...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/environment.sh"
suite=$1
shift
log=$(mktemp --suffix=.txt)
broker=""
broker_pid=""
cleanup() {
    if [ -n "$broker_pid" ]; then
        kill "$broker_pid" 2>/dev/null
        wait "$broker_pid" 2>/dev/null
    fi
    rm -rf "$log" "$broker"
}
trap cleanup EXIT
if [ -n "${ZARVIK_HOST_SIMULATOR:-}" ]; then
    broker=$(mktemp -d)
    "$here/simulator-broker.sh" "$broker" &
    broker_pid=$!
    export ZARVIK_SIM_BROKER="Z:${broker//\//\\}"
fi
wine "$suite" -o "$(winepath -w "$log"),txt" "$@"
status=$?
cat "$log"
exit $status
