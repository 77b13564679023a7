#!/usr/bin/env bash
# Starts device simulators for Windows programs that run under Wine. A Windows program
# cannot start a Linux program and keep hold of it, so the simulator's client asks this
# broker through files in a spool folder:
#   <spool>/<run>/args    the simulator's options, one per line (files relative to <run>)
#   <spool>/<run>/start   created last: start it now
#   <spool>/<run>/port    written by the broker: the COM port that reaches the simulator
#   <spool>/<run>/stop    created by the client: end the simulator (it writes its dump)
#   <spool>/<run>/exit    written by the broker once the simulator has ended: its status
# The port is a link $WINEPREFIX/dosdevices/comN -> the simulator's terminal. An option
# "--com N" asks for that port number (a restarted simulator keeps its port).
#   sim-broker.sh start SPOOL SIMULATOR   runs in the background, returns once it serves
#   sim-broker.sh stop SPOOL              ends it and every simulator it started
set -u
command=$1 spool=$2
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"

if [ "$command" = stop ]; then
    [ -f "$spool/broker.pid" ] && kill "$(cat "$spool/broker.pid")" 2>/dev/null
    for _ in $(seq 100); do [ -e "$spool/broker.pid" ] || exit 0; sleep 0.05; done
    exit 0
fi

simulator=$3
mkdir -p "$spool" "$WINEPREFIX/dosdevices"
next_com=20 # COM1..COM4 are the menu's; the first ports above are Wine's own mappings
declare -A pids coms

serve() {
    local run dir
    for dir in "$spool"/*/; do
        dir=${dir%/}
        run=$(basename "$dir")
        [ -e "$dir/start" ] || continue
        if [ -z "${pids[$run]:-}" ] && [ ! -e "$dir/exit" ]; then
            launch "$run" "$dir"
        elif [ -n "${pids[$run]:-}" ]; then
            if [ -e "$dir/stop" ]; then
                kill -TERM "${pids[$run]}" 2>/dev/null
            fi
            if ! kill -0 "${pids[$run]}" 2>/dev/null; then
                wait "${pids[$run]}"
                echo $? >"$dir/exit.tmp" && mv "$dir/exit.tmp" "$dir/exit"
                unset "pids[$run]"
            fi
        fi
    done
}

launch() {
    local run=$1 dir=$2 com="" options=() line
    while IFS= read -r line; do options+=("$line"); done <"$dir/args"
    local rest=() i
    for ((i = 0; i < ${#options[@]}; i++)); do
        if [ "${options[$i]}" = --com ]; then
            com=${options[$((i + 1))]}
            i=$((i + 1))
        else
            rest+=("${options[$i]}")
        fi
    done
    if [ -z "$com" ]; then
        com=$next_com
        next_com=$((next_com + 1))
    fi
    local link="$WINEPREFIX/dosdevices/com$com"
    (cd "$dir" && exec "$simulator" --link "$link" "${rest[@]}" >"$dir/terminal" 2>"$dir/stderr") &
    pids[$run]=$!
    coms[$run]=$com
    # The simulator prints its terminal once the link is made.
    for _ in $(seq 200); do
        [ -s "$dir/terminal" ] && break
        kill -0 "${pids[$run]}" 2>/dev/null || break
        sleep 0.01
    done
    echo "COM$com" >"$dir/port.tmp" && mv "$dir/port.tmp" "$dir/port"
}

finish() {
    local run
    for run in "${!pids[@]}"; do kill -TERM "${pids[$run]}" 2>/dev/null; done
    wait
    rm -f "$spool/broker.pid"
    exit 0
}

(
    trap finish TERM INT
    echo $BASHPID >"$spool/broker.pid"
    while :; do
        serve
        sleep 0.01
    done
) </dev/null >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$spool/broker.pid" ] && exit 0; sleep 0.02; done
echo "sim-broker: did not start" >&2
exit 1
