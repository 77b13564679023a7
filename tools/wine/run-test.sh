#!/usr/bin/env bash
# Runs one cross-built QtTest suite under Wine for CTest: in the prefix of the build, with
# the Qt and compiler run-time libraries on the search path, drawing with Qt's windows
# platform plugin on the X display (scripts/windows.sh --test gives it an Xvfb one). QtTest's own output to a pipe
# is lost under Wine, so it goes to a file that is shown afterwards.
#   run-test.sh SUITE.exe [ARGUMENTS...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/environment.sh"
suite=$1
shift
log=$(mktemp --suffix=.txt)
trap 'rm -f "$log"' EXIT
wine "$suite" -o "$(winepath -w "$log"),txt" "$@"
status=$?
cat "$log"
exit $status
