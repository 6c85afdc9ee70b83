#!/bin/sh
# service_healthcheck_manager.sh start | stop | restart | healthcheck::modules_to_stop: the health-check
# manager; the last stops the modules now running.
SIM_DIR=$(cd "${0%/*}/../../.." && pwd)
. "$SIM_DIR/sim/lib.sh"
[ $# -eq 1 ] || { echo "Usage: service_healthcheck_manager.sh start|stop|restart|healthcheck::modules_to_stop" >&2; exit 1; }
case $1 in
start | restart) state_set healthcheck/running 1 ;;
stop) state_set healthcheck/running 0 ;;
healthcheck::modules_to_stop) state_set healthcheck/modules_stopped $(($(state_get healthcheck/modules_stopped 0) + 1)) ;;
*) echo "service_healthcheck_manager.sh: unknown command '$1'" >&2; exit 1 ;;
esac
sim_log "healthcheck manager: $1"
