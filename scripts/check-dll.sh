#!/usr/bin/env bash
# Checks the shipped DLL: it exports exactly PluginProc and imports only system DLLs.
set -euo pipefail
dll=${1:?usage: check-dll.sh tarnvel.dll}
dump=$(i686-w64-mingw32-objdump -p "$dll")

exports=$(printf '%s\n' "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/{on=1;next} on&&/^[[:space:]]*\[/{print $NF;next} on&&!/^[[:space:]]*\[/{on=0}')
if [ "$exports" != "PluginProc" ]; then
  echo "FAIL: $dll exports: ${exports:-nothing} (expected only PluginProc)" >&2
  exit 1
fi

allowed='^(KERNEL32|USER32|GDI32|msvcrt|ADVAPI32|ntdll)\.dll$'
bad=0
while read -r name; do
  if ! printf '%s\n' "$name" | grep -Eiq "$allowed"; then
    echo "FAIL: $dll imports non-system DLL $name" >&2
    bad=1
  fi
done < <(printf '%s\n' "$dump" | awk '/DLL Name:/{print $3}')
[ $bad -eq 0 ] || exit 1
echo "$dll: exports PluginProc only; imports $(printf '%s\n' "$dump" | awk '/DLL Name:/{print $3}' | tr '\n' ' ')"
