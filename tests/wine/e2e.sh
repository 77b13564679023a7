#!/usr/bin/env bash
# The Windows zarvikctl under Wine against the device simulator, which runs natively on a
# pseudo-terminal that the Wine prefix maps to a COM port: the Win32 port code end to end.
#   e2e.sh SCENARIO    readout | wrong-echo | silent | unplug | ctrl-c | code-page |
#                      port-names | ftdi-latency
# Environment: ZARVIK_WIN_BUILD (the build folder), ZARVIK_HOST_SIMULATOR (a Linux
# zarvik-sim), ZARVIK_HOST_ZARVIKCTL (the Linux zarvikctl, whose file the Windows one's must
# match but for the port's name).
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tools/wine/environment.sh"
scenario=$1
ctl="$ZARVIK_WIN_BUILD/zarvikctl.exe"
work=$(mktemp -d)
sim_pid=""
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($scenario): $*" >&2
    for f in "$work"/out.txt "$work"/err.txt; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}

# A port number per scenario, so that scenarios may run side by side in one prefix.
case $scenario in
readout) com=21 ;; wrong-echo) com=22 ;; silent) com=23 ;; unplug) com=24 ;; ctrl-c) com=25 ;;
code-page) com=26 ;; port-names) com=27 ;; ftdi-latency) com=28 ;;
*) echo "unknown scenario $scenario" >&2; exit 2 ;;
esac
port="COM$com"
link="$WINEPREFIX/dosdevices/com$com"

for ((i = 0; i < 128; i++)); do echo $(((i * 7 + 3) % 256)); done >"$work/cells.txt"

start_sim() {
    "$ZARVIK_HOST_SIMULATOR" --cells "$work/cells.txt" --dump "$work/dump.txt" --link "$link" \
        "$@" >"$work/sim-terminal.txt" &
    sim_pid=$!
    for _ in $(seq 100); do [ -s "$work/sim-terminal.txt" ] && return 0; sleep 0.05; done
    fail "the simulator did not start"
}
stop_sim() {
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    sim_pid=""
}
# zarvikctl.exe with its output as Linux text (UTF-8 with CR LF on Windows).
run_ctl() {
    wine "$ctl" --utf8 "$@" >"$work/out.raw" 2>"$work/err.raw"
    local status=$?
    tr -d '\r' <"$work/out.raw" >"$work/out.txt"
    tr -d '\r' <"$work/err.raw" >"$work/err.txt"
    return $status
}
expect_line() { # FILE TEXT
    grep -qxF -- "$2" "$1" || fail "expected the line \"$2\" in $(basename "$1")"
}

case $scenario in
readout)
    start_sim
    run_ctl read --port "$port" -o "$(winepath -w "$work/win.rt1")" || fail "exit status $?"
    expect_line "$work/out.txt" "Daten erfolgreich gelesen"
    tr -d '\r' <"$work/win.rt1" >"$work/win.txt"
    [ "$(wc -l <"$work/win.txt")" -eq 144 ] || fail "the file has not 144 lines"
    [ "$(sed -n 129p "$work/win.txt")" = "$port" ] || fail "line 129 is not $port"
    # Cells the refresh leaves alone come as the device holds them.
    [ "$(sed -n '1p;2p;100p' "$work/win.txt" | tr '\n' ' ')" = "3 10 184 " ] ||
        fail "cells 0, 1 and 99 are not the device's"
    # The Linux build on the same device writes the same file but for the port's name.
    "$ZARVIK_HOST_ZARVIKCTL" read --port "$link" -o "$work/linux.rt1" >/dev/null ||
        fail "the Linux zarvikctl failed"
    diff <(tr -d '\r' <"$work/linux.rt1" | sed 129d) <(sed 129d "$work/win.txt") ||
        fail "the Windows and the Linux file differ beyond line 129"
    ;;
wrong-echo)
    start_sim --wrong-echo 5
    printf '%s\r\n' $(cat "$work/cells.txt") >"$work/in.rt1"
    run_ctl program --port "$port" "$(winepath -w "$work/in.rt1")"
    status=$?
    [ $status -eq 1 ] || fail "exit status $status, expected 1"
    expect_line "$work/err.txt" "Übertragungsfehler bei Byte 5 (Echo 27 statt 26 auf E4 05 26)"
    ;;
silent)
    start_sim --silent
    begin=$(date +%s%N)
    run_ctl read --port "$port" -o "$(winepath -w "$work/x.rt1")"
    status=$?
    took_ms=$((($(date +%s%N) - begin) / 1000000))
    [ $status -eq 1 ] || fail "exit status $status, expected 1"
    expect_line "$work/err.txt" "Übertragungsfehler bei Byte 0    ! Verbindung prüfen ! (keine Antwort auf E3 00)"
    # The reply time-out is a second of the device's silence, not less.
    [ "$took_ms" -ge 1000 ] || fail "gave up after $took_ms ms"
    [ ! -e "$work/x.rt1" ] || fail "a file was written"
    ;;
unplug)
    start_sim --vanish-after 40
    run_ctl read --port "$port" -o "$(winepath -w "$work/x.rt1")"
    status=$?
    [ $status -eq 1 ] || fail "exit status $status, expected 1"
    expect_line "$work/err.txt" "Übertragungsfehler bei Byte 40 (Adapter oder Kabel abgezogen, keine Antwort auf E3 28)"
    wait "$sim_pid" 2>/dev/null
    sim_pid=""
    # Plugged in again: the same port name works at once.
    start_sim
    run_ctl read --port "$port" -o "$(winepath -w "$work/y.rt1")" || fail "after the come-back: exit status $?"
    expect_line "$work/out.txt" "Daten erfolgreich gelesen"
    ;;
ctrl-c)
    # A slow line, so that the read-out runs when Ctrl-C comes.
    start_sim --baud 300
    wine "$ctl" read --port "$port" -o "$(winepath -w "$work/x.rt1")" >"$work/out.raw" 2>"$work/err.raw" &
    ctl_pid=$!
    sleep 3
    # Wine hands an interrupt to the console program as Ctrl-C. Only this scenario's program:
    # the others may run side by side.
    pkill -INT -f "zarvikctl\\.exe read --port $port " || fail "zarvikctl.exe was not running"
    wait $ctl_pid
    status=$?
    tr -d '\r' <"$work/err.raw" >"$work/err.txt"
    [ $status -eq 130 ] || fail "exit status $status, expected 130 as on Linux"
    grep -q "abgebrochen bei Zelle" "$work/err.txt" || fail "no line saying where it stopped"
    [ ! -e "$work/x.rt1" ] || fail "a file was written"
    ;;
code-page)
    # Redirected as a Windows user would in cmd.exe: what type and find read there, the
    # console's code page (437 or 850 here: "ü" is 81 in both).
    printf '%s\r\n' $(cat "$work/cells.txt") COM1 >"$work/x.rt1"
    for ((i = 130; i <= 144; i++)); do printf '\r\n'; done >>"$work/x.rt1"
    wine "$ctl" show "$(winepath -w "$work/x.rt1")" >"$work/out.raw" 2>"$work/err.raw" ||
        fail "show: exit status $?"
    grep -q $'R\x81ckmeldung' "$work/out.raw" || fail "no Rückmeldung in code page 437/850"
    grep -q $'\xc3' "$work/out.raw" && fail "UTF-8 in the redirected output"
    # (Wine's find reads a pipe in the ANSI code page, unlike Windows' find: under Wine it
    # cannot show what a Windows user's find finds.)
    # With --utf8 for tools that read UTF-8.
    run_ctl show "$(winepath -w "$work/x.rt1")" || fail "show --utf8: exit status $?"
    grep -q "Rückmeldung" "$work/out.txt" || fail "no Rückmeldung in UTF-8"
    ;;
port-names)
    # A name Windows allows in no file name says why; a batch file hands its quotes on.
    run_ctl read --port 'COM2?' && fail "COM2? was opened"
    expect_line "$work/err.txt" "Schnittstelle COM2? kann nicht geöffnet werden: ungültiger Name (Der Name enthält das Zeichen ?, das Windows in Namen nicht zulässt.)"
    # The C run-time's rule: \" is a quote that stays in the argument.
    printf '@"%s" --utf8 read --port \\"COM27\\"\r\n' "$(winepath -w "$ctl")" >"$work/read.bat"
    wine cmd /c "$(winepath -w "$work/read.bat")" >"$work/out.raw" 2>"$work/err.raw"
    tr -d '\r' <"$work/err.raw" >"$work/err.txt"
    expect_line "$work/err.txt" 'Schnittstelle "COM27" kann nicht geöffnet werden: ungültiger Name (Der Name enthält Anführungszeichen ("), die Windows in Namen nicht zulässt; gemeint ist wohl COM27.)'
    ;;
ftdi-latency)
    # An FTDI adapter as Windows keeps it: a port of the device manager, and the driver's
    # latency timer beside the port's name. The check says what it costs and where to set it.
    device="HKLM\\SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS\\VID_0403+PID_6001+ZE2E$$"
    adapter="$device\\0000"
    trap 'wine reg delete "$device" /f >/dev/null 2>&1; cleanup' EXIT
    wine reg add "$adapter" /v ClassGUID /d '{4d36e978-e325-11ce-bfc1-08002be10318}' /f >/dev/null
    wine reg add "$adapter" /v FriendlyName /d "USB Serial Port ($port)" /f >/dev/null
    wine reg add "$adapter\\Device Parameters" /v PortName /d "$port" /f >/dev/null
    wine reg add "$adapter\\Device Parameters" /v LatencyTimer /t REG_DWORD /d 16 /f >/dev/null
    start_sim
    run_ctl doctor --port "$port" || fail "exit status $?"
    expect_line "$work/out.txt" "✔ Windows kennt die Schnittstelle: USB Serial Port ($port)"
    expect_line "$work/out.txt" "ℹ Latenz-Timer des FTDI-Adapters: 16 ms; ein Auslesen dauert damit etwa 2,2 s statt 0,3 s."
    expect_line "$work/out.txt" "  → Im Geräte-Manager auf 1 ms stellen: Anschlüsse (COM & LPT) → USB Serial Port ($port) → Eigenschaften → Anschlusseinstellungen → Erweitert → Wartezeit (ms); dann den Adapter neu einstecken."
    # Set to 1 ms, the check is content.
    wine reg add "$adapter\\Device Parameters" /v LatencyTimer /t REG_DWORD /d 1 /f >/dev/null
    run_ctl doctor --port "$port" || fail "at 1 ms: exit status $?"
    expect_line "$work/out.txt" "✔ Latenz-Timer des FTDI-Adapters: 1 ms."
    ;;
esac
echo "PASS ($scenario)"
