#!/bin/sh
# Runs a test against a private Xvfb. The server picks a free display itself (-displayfd) and
# reports it once it accepts connections, so parallel sessions never share or race for one;
# -noreset, because the tests connect and disconnect often and a reset refuses them meanwhile.
set -u
dir=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 &
xvfb=$!
tries=0
while [ ! -s "$dir/display" ] && kill -0 "$xvfb" 2>/dev/null && [ $tries -lt 200 ]; do
    sleep 0.05
    tries=$((tries + 1))
done
if [ ! -s "$dir/display" ]; then
    echo "run-with-xvfb: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$(head -n1 "$dir/display")" "$@"
