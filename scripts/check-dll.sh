#!/usr/bin/env bash
# Checks a 32-bit PE file that the release ships (tarnvel.dll by default, or tarnvel-check.exe,
# as scripts/test.sh checks both):
#   - it exports exactly the names given (the DLL: PluginProc; a program: none, --exports "");
#   - it imports from system DLLs only, and exactly the DLL!Function lines of its list, so that a
#     new import, or one gone, is a diff to review;
#   - whatever the list says, it imports nothing that starts, stops, suspends or reaches into
#     threads and processes, nor GetTickCount64 (Vista and later): the DLL runs inside the host's
#     process and starts no thread;
#   - it has no delay-load imports, which would escape the list;
#   - its header names the oldest Windows it runs on, as both OS and subsystem version.
# usage: check-dll.sh [--imports LIST] [--exports "NAME ..."] [--windows MAJOR.MINOR] FILE
#        check-dll.sh --list FILE     prints FILE's imports as a list is written
# The defaults are the DLL's: scripts/dll-imports.txt, PluginProc, 5.1 (Windows XP, the newest of
# the minimum versions its imports are documented with).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: check-dll.sh [--imports LIST] [--exports \"NAME ...\"] [--windows MAJOR.MINOR] FILE
       check-dll.sh --list FILE"

list=$here/dll-imports.txt
exports_expected=PluginProc
windows=5.1
only_list=0
while [ $# -gt 1 ]; do
  case "$1" in
    --imports) list=$2; shift 2 ;;
    --exports) exports_expected=$2; shift 2 ;;
    --windows) windows=$2; shift 2 ;;
    --list) only_list=1; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
[ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }
file=$1
[[ $windows =~ ^[0-9]+\.[0-9]+$ ]] || { echo "check-dll.sh: --windows wants MAJOR.MINOR" >&2; exit 2; }
dump=$(i686-w64-mingw32-objdump -p "$file")

# One DLL!Function line per import, in the order objdump gives (by DLL, then by name); an import
# by ordinal is DLL!#ordinal.
imports=$(printf '%s\n' "$dump" | awk '
  /^The Import Tables/ { on = 1; next }
  on && /^The Export Tables/ { on = 0 }
  on && /DLL Name:/ { dll = $3; next }
  on && dll != "" && /^\t[0-9a-f]+\t +[0-9]+ +[^ ]+/ {
    print dll "!" ($3 == "<none>" ? "#" $2 : $3)
  }')
if [ $only_list -eq 1 ]; then
  printf '%s\n' "$imports"
  exit 0
fi
[ -f "$list" ] || { echo "check-dll.sh: no import list $list" >&2; exit 2; }

problems=()

exports=$(printf '%s\n' "$dump" | awk '
  /\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
  on && /^[[:space:]]*\[/ { print $NF; next }
  on { on = 0 }' | tr '\n' ' ' | sed 's/ $//')
if [ "$exports" != "$exports_expected" ]; then
  problems+=("exports: ${exports:-nothing} (expected ${exports_expected:-nothing})")
fi

while read -r dll; do
  if ! printf '%s\n' "$dll" | grep -Eiq '^(kernel32|user32|gdi32|msvcrt|advapi32|ntdll)\.dll$'; then
    problems+=("imports from $dll, not a system DLL")
  fi
done < <(printf '%s\n' "$dump" | awk '/DLL Name:/ { print $3 }' | sort -u)

# Thread and process manipulation, and the clock that does not exist before Vista.
forbidden='^(CreateThread|CreateRemoteThread(Ex)?|_beginthread(ex)?|ExitThread|_endthread(ex)?'
forbidden+='|TerminateThread|TerminateProcess|SuspendThread|ResumeThread|(Wow64)?[GS]etThreadContext'
forbidden+='|OpenThread|OpenProcess|DuplicateHandle|QueueUserAPC|SetThreadPriority(Boost)?'
forbidden+='|SetPriorityClass|SetThreadAffinityMask|SetThreadIdealProcessor(Ex)?'
forbidden+='|SetProcessAffinityMask|SetProcessPriorityBoost|VirtualAllocEx|VirtualFreeEx'
forbidden+='|VirtualProtectEx|ReadProcessMemory|WriteProcessMemory|CreateProcess(AsUser)?[AW]'
forbidden+='|DebugActiveProcess|DebugBreakProcess|SetWindowsHookEx[AW]'
forbidden+='|(Nt|Zw)(CreateThread(Ex)?|SuspendThread|ResumeThread|SuspendProcess|ResumeProcess'
forbidden+='|[GS]etContextThread|TerminateThread|TerminateProcess|OpenThread|OpenProcess'
forbidden+='|WriteVirtualMemory|ReadVirtualMemory|DuplicateObject)|RtlCreateUserThread'
forbidden+='|GetTickCount64)$'
while IFS='!' read -r dll function; do
  if printf '%s\n' "$function" | grep -Eq "$forbidden"; then
    problems+=("imports $dll!$function, which it must not, listed or not")
  fi
done <<<"$imports"

unlisted=0
# The same import is the same whatever case the DLL's name is written in.
normalise() { awk -F'!' 'NF == 2 { print tolower($1) "!" $2 }' | LC_ALL=C sort -u; }
actual=$(printf '%s\n' "$imports" | normalise)
expected=$(grep -Ev '^[[:space:]]*(#|$)' "$list" | tr -d '[:blank:]\r' | normalise)
while read -r import; do
  [ -n "$import" ] && problems+=("imports $import, which $list does not list") && unlisted=1
done < <(LC_ALL=C comm -23 <(printf '%s\n' "$actual") <(printf '%s\n' "$expected"))
while read -r import; do
  [ -n "$import" ] && problems+=("no longer imports $import: take it out of $list") && unlisted=1
done < <(LC_ALL=C comm -13 <(printf '%s\n' "$actual") <(printf '%s\n' "$expected"))

delay=$(printf '%s\n' "$dump" | awk '/^Entry d / { print $3 $4 }')
if [ -n "$delay" ] && [ "$delay" != 0000000000000000 ]; then
  problems+=("has delay-load imports, which escape the list")
fi

header() { printf '%s\n' "$dump" | awk -v field="$1" '$1 == field { print $2 }'; }
for field in OSystem:OS Subsystem:subsystem; do
  found="$(header "Major${field%:*}Version").$(header "Minor${field%:*}Version")"
  if [ "$found" != "$windows" ]; then
    problems+=("the header's ${field#*:} version is $found, not $windows")
  fi
done

if [ ${#problems[@]} -gt 0 ]; then
  for problem in "${problems[@]}"; do echo "FAIL: $file: $problem" >&2; done
  if [ $unlisted -eq 1 ]; then
    echo "A wanted change of imports goes into $list in the same commit, for review;" \
         "check-dll.sh --list FILE prints them." >&2
  fi
  exit 1
fi
echo "$file: exports ${exports:-nothing}; Windows $windows and later; $(printf '%s\n' "$imports" | grep -c .) imports, as listed:"
printf '%s\n' "$imports" | awk -F'!' '
  $1 != dll { if (dll != "") print "  " dll " (" n "):" names; dll = $1; n = 0; names = "" }
  { n++; names = names " " $2 }
  END { if (dll != "") print "  " dll " (" n "):" names }'
