#!/usr/bin/env bash
# Compiles a locale into <dir>/<name> from the system's locale sources (package "locales"),
# so the comma-decimal runs need no system-wide locale.
set -euo pipefail
dir="$1" source="$2" charmap="$3" name="$4"
mkdir -p "$dir"
if [ ! -f "$dir/$name/LC_NUMERIC" ]; then
    localedef -i "$source" -f "$charmap" "$dir/$name" || true
fi
[ -f "$dir/$name/LC_NUMERIC" ] || { echo "cannot compile locale $name" >&2; exit 1; }
