#!/bin/sh
# httpd_util.sh generate_authfile USER PASSWORD: writes the web server's authentication line for the user
# ("USER:" and a SHA-256 crypt hash of the password) and prints it.
SIM_DIR=$(cd "${0%/*}/../../../.." && pwd)
. "$SIM_DIR/sim/lib.sh"
. "$SIM_DIR/sim/tools.d/lan-lib.sh"
usage() {
    echo "Usage: httpd_util.sh generate_authfile <user> <password>" >&2
    exit 1
}
[ $# -eq 3 ] && [ "$1" = generate_authfile ] || usage
case $2 in '' | *[!A-Za-z0-9_.-]*) echo "httpd_util.sh: bad user name" >&2; exit 1 ;; esac
case $3 in *'
'*) echo "httpd_util.sh: a password holds no line feed" >&2; exit 1 ;; esac
# The salt comes from the device, so that the same password gives the same line on this router.
salt=$(printf '%s' "$SIM_DIR" | cksum | cut -c1-8)
hash=$(printf '%s\n' "$3" | host_openssl passwd -5 -salt "$salt" -stdin) || exit 1
state_set httpd/authfile "$2:$hash"
printf '%s:%s\n' "$2" "$hash"
