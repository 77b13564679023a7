#!/usr/bin/env bash
# Starts zarvik-sim for a Windows test suite under Wine, which cannot start a Linux program
# itself, and maps each simulator's terminal to a COM port of the prefix. Requests and answers
# are files in FOLDER (simulator/SimulatorProcess_win.cpp is the other side):
#   ID.start  the simulator's arguments, one per line; Windows paths (X:\...) are turned
#             into the Linux paths the prefix's drives lead to
#   ID.port   "COMn", written once the simulator has printed its terminal
#   ID.stop   asks for its end (SIGTERM)
#   ID.exit   its exit status, once it has ended by itself or on request
#   ID.err    its error output
# Runs until killed; then ends the simulators it started and removes their COM ports.
#   simulator-broker.sh FOLDER      (environment: ZARVIK_HOST_SIMULATOR, WINEPREFIX;
#                                    ZARVIK_FIRST_COM, ZARVIK_LAST_COM: its COM numbers)
set -u
folder=$1
simulator=${ZARVIK_HOST_SIMULATOR:?the Linux zarvik-sim}
first_com=${ZARVIK_FIRST_COM:-30} last_com=${ZARVIK_LAST_COM:-99}
declare -A pid_of com_of announced

link_of() { echo "$WINEPREFIX/dosdevices/com$1"; }

finish() {
    for id in "${!pid_of[@]}"; do
        kill "${pid_of[$id]}" 2>/dev/null
        wait "${pid_of[$id]}" 2>/dev/null
        rm -f "$(link_of "${com_of[$id]}")"
    done
    exit 0
}
trap finish TERM INT HUP

# "Z:\tmp\x" → "$WINEPREFIX/dosdevices/z:/tmp/x": the prefix's own mapping of the drive.
linux_path() {
    local drive=${1:0:1} rest=${1:2}
    echo "$WINEPREFIX/dosdevices/${drive,,}:${rest//\\//}"
}

free_com() {
    local n used
    for ((n = first_com; n <= last_com; n++)); do
        used=0
        for id in "${!com_of[@]}"; do [ "${com_of[$id]}" = "$n" ] && used=1; done
        [ $used = 0 ] && { echo "$n"; return; }
    done
    echo "$first_com"
}

ended() { # ID STATUS
    local id=$1
    rm -f "$(link_of "${com_of[$id]}")" "$folder/$id.stop"
    echo "$2" >"$folder/$id.exit.part" && mv "$folder/$id.exit.part" "$folder/$id.exit"
    unset "pid_of[$id]" "com_of[$id]" "announced[$id]"
}

shopt -s nullglob
while :; do
    for request in "$folder"/*.start; do
        id=$(basename "$request" .start)
        args=()
        while IFS= read -r arg; do
            [[ $arg =~ ^[A-Za-z]:\\ ]] && arg=$(linux_path "$arg")
            args+=("$arg")
        done <"$request"
        rm -f "$request"
        com=$(free_com)
        "$simulator" --link "$(link_of "$com")" "${args[@]}" \
            >"$folder/$id.out" 2>"$folder/$id.err" &
        pid_of[$id]=$!
        com_of[$id]=$com
    done
    for id in "${!pid_of[@]}"; do
        pid=${pid_of[$id]}
        if [ -z "${announced[$id]:-}" ] && [ -s "$folder/$id.out" ]; then
            echo "COM${com_of[$id]}" >"$folder/$id.port.part" &&
                mv "$folder/$id.port.part" "$folder/$id.port"
            announced[$id]=1
        fi
        if [ -e "$folder/$id.stop" ]; then
            kill -TERM "$pid" 2>/dev/null
            wait "$pid"
            ended "$id" $?
        elif ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            ended "$id" $?
        fi
    done
    sleep 0.005
done
