#!/usr/bin/env bash
# scripts/deps against stand-ins for apt-get, dpkg-query, sudo and sleep: another package
# manager holds the lists lock for the first two updates and the dpkg lock for any install
# that would not wait for it. deps must wait, not fail.
set -euo pipefail
deps="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir -p "$bin"
log="$work/calls"

cat >"$bin/dpkg-query" <<'SH'
#!/usr/bin/env bash
# Everything is installed except "locales".
[ "${@: -1}" = "locales" ] && { echo -n "unknown ok not-installed"; exit 0; }
echo -n "install ok installed"
SH
cat >"$bin/apt-get" <<SH
#!/usr/bin/env bash
echo "apt-get \$*" >>"$log"
if [[ " \$* " == *" update "* ]]; then
    n=\$(grep -c " update" "$log")
    if [ "\$n" -le 2 ]; then
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)"
        echo "E: Unable to lock directory /var/lib/apt/lists/"
        exit 100
    fi
    exit 0
fi
if [[ " \$* " != *" DPkg::Lock::Timeout="* ]]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)"
    exit 100
fi
exit 0
SH
cat >"$bin/sudo" <<'SH'
#!/usr/bin/env bash
exec "$@"
SH
cat >"$bin/sleep" <<SH
#!/usr/bin/env bash
echo "sleep \$*" >>"$log"
SH
chmod +x "$bin"/*

PATH="$bin:$PATH" "$deps"
grep -q "install -y locales" "$log" || { echo "locales was not installed"; cat "$log"; exit 1; }
[ "$(grep -c " update" "$log")" -eq 3 ] || { echo "the update was not retried"; cat "$log"; exit 1; }
grep -q "^sleep" "$log" || { echo "no wait between tries"; exit 1; }

# A failure that is not a lock fails at once.
cat >"$bin/apt-get" <<SH
#!/usr/bin/env bash
echo "apt-get \$*" >>"$log"
echo "E: The repository 'http://deb.example/ bookworm Release' does not have a Release file."
exit 100
SH
: >"$log"
if PATH="$bin:$PATH" "$deps" 2>/dev/null; then
    echo "a broken repository passed"
    exit 1
fi
[ "$(grep -c " update" "$log")" -eq 1 ] || { echo "a non-lock failure was retried"; exit 1; }
echo "ok"
