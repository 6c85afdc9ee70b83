#!/bin/sh
# The simulator's services: follows every post of the store's journal and runs the handler of its event
# (events.d/<part>/<event name>, each part's in turn, given DIR and the posted value, escaped as the journal keeps it), then the refresh
# scripts. state/.applied counts the posts done, so that "axmor-sim wait" knows when all posts so far
# have taken effect.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
applied=0
printf '0\n' >"$SIM_DIR/state/.applied"
# Each part's background services (a clock that runs, counters that grow): in this session, so that stop
# ends them with the loop.
# A simulator started for a process (a test, a demo) ends with it, even when that process could not stop it.
owner=$(cat "$SIM_DIR/state/.owner" 2>/dev/null)
if [ -n "$owner" ]; then
    (
        while kill -0 "$owner" 2>/dev/null; do sleep 1; done
        sim_log "process $owner ended: the services end"
        kill -TERM 0
    ) &
fi
rm -rf "$SIM_DIR/state/.services"
for service in "$SIM_DIR"/sim/services.d/*.sh; do
    [ -f "$service" ] || continue
    sh "$service" "$SIM_DIR" </dev/null &
done
"$AXCTL" --store "$SIM_DIR/store" watch --from-start | while IFS= read -r line; do
    name=${line%%=*}
    value=
    [ "$name" = "$line" ] || value=${line#*=}
    case $name in
    '' | .* | */* | *[!A-Za-z0-9_:.-]*) sim_log "event with an unusable name ignored" ;;
    *)
        handled=
        for handler in "$SIM_DIR"/sim/events.d/*/"$name"; do
            [ -f "$handler" ] || continue
            sim_log "applying $name (${handler#"$SIM_DIR"/sim/events.d/})"
            sh "$handler" "$SIM_DIR" "$value" || sim_log "handler ${handler#"$SIM_DIR"/sim/events.d/} failed"
            handled=1
        done
        [ -z "$handled" ] || refresh
        ;;
    esac
    applied=$((applied + 1))
    printf '%s\n' "$applied" >"$SIM_DIR/state/.applied.new" && mv -f "$SIM_DIR/state/.applied.new" "$SIM_DIR/state/.applied"
done
