#!/bin/sh
# The simulator's services: follows every post of the store's journal and runs the handler of its event
# (events.d/<event name>, given DIR and the posted value, escaped as the journal keeps it), then the refresh
# scripts. state/.applied counts the posts done, so that "axmor-sim wait" knows when all posts so far
# have taken effect.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
set -f
applied=0
printf '0\n' >"$SIM_DIR/state/.applied"
"$AXCTL" --store "$SIM_DIR/store" watch --from-start | while IFS= read -r line; do
    name=${line%%=*}
    value=
    [ "$name" = "$line" ] || value=${line#*=}
    case $name in
    '' | .* | */* | *[!A-Za-z0-9_:.-]*) sim_log "event with an unusable name ignored" ;;
    *)
        if [ -f "$SIM_DIR/sim/events.d/$name" ]; then
            sim_log "applying $name"
            sh "$SIM_DIR/sim/events.d/$name" "$SIM_DIR" "$value" || sim_log "handler of $name failed"
            refresh
        fi
        ;;
    esac
    applied=$((applied + 1))
    printf '%s\n' "$applied" >"$SIM_DIR/state/.applied.new" && mv -f "$SIM_DIR/state/.applied.new" "$SIM_DIR/state/.applied"
done
