# Shared by the simulator's command, its event loop, its stand-in tools and their handlers. Sourced with
# SIM_DIR set to the simulator's folder (DIR of "axmor-sim start DIR"):
#   DIR/root   the router's file system as the library sees it (AX_SYSROOT)
#   DIR/bin    the stand-in tools, first on PATH
#   DIR/store  the settings store (PXCTX_DIR)
#   DIR/state  what the simulated router holds that no file of its own shows: one value per file
#   DIR/sim    this folder's scripts, copied at start so that a running simulator is self-contained

# shellcheck shell=sh
[ -n "${SIM_DIR:-}" ] || { echo "axmor-sim: SIM_DIR is not set" >&2; exit 70; }
[ -r "$SIM_DIR/sim/conf" ] && . "$SIM_DIR/sim/conf"

# A setting's value from the store, or the default (empty when none) when it is not set.
setting() {
    "$AXCTL" --store "$SIM_DIR/store" get "$1" 2>/dev/null || printf '%s\n' "${2-}"
}

# Every setting, read with one run of axctl: after load_settings, conf KEY [DEFAULT] looks keys up in the
# shell alone, as setting does (escaped as the raw dump escapes them). For services that read many keys.
# Keys are the caller's own literals. Nonzero when the store could not be read (SETTINGS is then empty).
load_settings() {
    _dump=$("$AXCTL" --store "$SIM_DIR/store" dump 2>/dev/null)
    _status=$?
    SETTINGS="
$_dump
"
    return $_status
}
conf() {
    case $SETTINGS in
    *"
$1="*)
        _rest=${SETTINGS#*"
$1="}
        printf '%s\n' "${_rest%%"
"*}"
        ;;
    *) printf '%s\n' "${2-}" ;;
    esac
}

# Writes settings without posting events, as the platform's own defaults would be.
set_setting() {
    "$AXCTL" --store "$SIM_DIR/store" set "$1" "$2" >/dev/null
}

# Posts events as the services that own them would: each word NAME=VALUE, or NAME alone for no value.
post_event() {
    "$AXCTL" --store "$SIM_DIR/store" post "$@" >/dev/null
}
# An event's current value; empty when it was never posted.
event_value() {
    "$AXCTL" --store "$SIM_DIR/store" event "$1" 2>/dev/null
}

# State values: NAME is a relative path below DIR/state ("radio/1/channel"). A write replaces the file
# whole, so that a tool reading it at the same time sees the old value or the new one.
state_get() {
    if [ -f "$SIM_DIR/state/$1" ]; then cat "$SIM_DIR/state/$1"; else printf '%s\n' "${2-}"; fi
}
state_set() {
    mkdir -p "$SIM_DIR/state/${1%/*}"
    printf '%s\n' "$2" >"$SIM_DIR/state/$1.$$" && mv -f "$SIM_DIR/state/$1.$$" "$SIM_DIR/state/$1"
}
state_del() {
    rm -rf "${SIM_DIR:?}/state/$1"
}
# The names below a state folder ("hosts"), one a line, sorted.
state_list() {
    [ -d "$SIM_DIR/state/$1" ] && ls "$SIM_DIR/state/$1" 2>/dev/null | grep -v '\.[0-9]*$' || true
}

# The host path of a router path ("/proc/net/dev").
root_path() {
    printf '%s\n' "$SIM_DIR/root$1"
}
# Replaces a router file with standard input, whole.
root_write() {
    mkdir -p "$SIM_DIR/root${1%/*}"
    cat >"$SIM_DIR/root$1.$$" && mv -f "$SIM_DIR/root$1.$$" "$SIM_DIR/root$1"
}

# Hosts of the LAN: state/hosts/<mac with dashes>/{mac,ip,name,link,radio,port}. link is "wired" (port
# 1-4 of the switch) or "wifi" (radio 1 or 2).
host_key() {
    printf '%s\n' "$1" | tr 'A-F:' 'a-f-'
}
hosts() {
    state_list hosts
}
host_get() {
    state_get "hosts/$(host_key "$1")/$2"
}

sim_log() {
    printf '%s axmor-sim: %s\n' "$(date +%H:%M:%S)" "$*" >>"$SIM_DIR/sim.log"
}

# A background service (services.d/NAME.sh) says it serves: "axmor-sim start" returns once all have.
service_ready() {
    mkdir -p "$SIM_DIR/state/.services"
    : >"$SIM_DIR/state/.services/$1"
}

# Runs every refresh script: they rewrite the report files and /proc, /sys views from the state.
refresh() {
    for script in "$SIM_DIR"/sim/refresh.d/*.sh; do
        [ -f "$script" ] || continue
        sh "$script" "$SIM_DIR" || sim_log "refresh ${script##*/} failed"
    done
}
