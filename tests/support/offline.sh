#!/bin/sh
# Runs a command in a network namespace of its own with only the loopback
# interface, so that nothing it starts (goa-daemon checking an account's
# token, say) reaches another machine, whether or not this one is online.
set -eu
exec unshare --net --map-root-user -- sh -c 'ip link set lo up && exec "$@"' sh "$@"
