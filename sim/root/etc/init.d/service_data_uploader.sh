#!/bin/sh
# service_data_uploader.sh upload_sysinfo REASON SECTIONS | email_sysinfo ADDRESSES | start | stop | restart
#   upload_sysinfo: collects the sections (comma-separated) and uploads them; prints "upload_id=<id>".
#   email_sysinfo: sends them to the addresses (comma-separated); a bad address is the mailer's error.
SIM_DIR=$(cd "${0%/*}/../../.." && pwd)
. "$SIM_DIR/sim/lib.sh"
usage() {
    echo "Usage: service_data_uploader.sh upload_sysinfo <reason> <sections> | email_sysinfo <addresses> | start|stop|restart" >&2
    exit 1
}
known_sections=' system wifi wan lan dhcp firewall routing logs crash '
case ${1-} in
upload_sysinfo)
    [ $# -eq 3 ] || usage
    case $2 in USER_REQUEST | PERIODIC | CRASH) ;; *) echo "unknown reason '$2'" >&2; exit 1 ;; esac
    # Words of data, split without any pattern expansion.
    set -f
    old_ifs=$IFS
    IFS=,
    for section in $3; do
        case $known_sections in *" $section "*) ;; *) echo "upload failed: unknown section '$section'"; exit 1 ;; esac
    done
    IFS=$old_ifs
    set +f
    n=$(($(state_get diagnostics/uploads 0) + 1))
    state_set diagnostics/uploads "$n"
    state_set diagnostics/last_sections "$3"
    printf 'upload_id=SI-%s-%04d\n' "$(date +%Y%m%d)" "$n"
    ;;
email_sysinfo)
    [ $# -eq 2 ] || usage
    set -f
    IFS=,
    for address in $2; do
        case $address in
        ?*@?*.?*) case $address in *[!A-Za-z0-9@._+-]*) echo "ssmtp: RCPT TO:<$address> (553 5.1.3 invalid address)"; exit 1 ;; esac ;;
        *) echo "ssmtp: RCPT TO:<$address> (553 5.1.3 invalid address)"; exit 1 ;;
        esac
    done
    state_set diagnostics/emails $(($(state_get diagnostics/emails 0) + 1))
    echo "system information sent"
    ;;
start | stop | restart) [ $# -eq 1 ] || usage ;;
*) usage ;;
esac
sim_log "data uploader: $1"
