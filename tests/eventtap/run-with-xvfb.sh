#!/bin/sh
# Runs a test against a private Xvfb on the first free display of :61 to :69.
set -u
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null' EXIT
for number in 61 62 63 64 65 66 67 68 69; do
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    tries=0
    while [ ! -S "/tmp/.X11-unix/X$number" ] && kill -0 "$xvfb" 2>/dev/null && [ $tries -lt 100 ]; do
        sleep 0.05
        tries=$((tries + 1))
    done
    if kill -0 "$xvfb" 2>/dev/null && [ -S "/tmp/.X11-unix/X$number" ]; then
        DISPLAY=":$number" "$@"
        exit $?
    fi
    xvfb="" # lost the race for this display; try the next
done
echo "run-with-xvfb: no free display in :61-:69" >&2
exit 1
