#!/bin/sh
# The main job: builds axctl and runs a short session on a fresh store. The SSID of radio 1 is set and read
# back, with the "wifi_config_changed" its change posted; then the host name, whose change fans out into
# four service events.
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
cmake --preset default >/dev/null
cmake --build --preset default --target axctl >/dev/null

axctl=$top/build/default/tools/axctl
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT INT TERM

# Shows the command as it would be typed, then runs it on the fresh store.
show() {
    printf '$ axctl'
    for word in "$@"; do
        case $word in
        '' | *[!A-Za-z0-9_.,:/=+-]*) printf " '%s'" "$word" ;;
        *) printf ' %s' "$word" ;;
        esac
    done
    printf '\n'
    "$axctl" --store "$store" "$@"
}

show SetWiFiSSID 1 "Home Network"
show GetWiFiSSID 1
show SetHostname home-router
show events
