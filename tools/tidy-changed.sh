#!/usr/bin/env bash
# clang-tidy as a ratchet: the C++ files changed since the warning baseline
# was last written must bring no warning the baseline does not already hold.
#   tools/tidy-changed.sh            check the changed files
#   tools/tidy-changed.sh --update   rewrite the baseline from the whole tree
# A warning is keyed by file, check and message (not line), so moving code
# about does not count as new.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
baseline=.ci/tidy-baseline.txt
build=build/tidy
jobs=$(nproc)

# Per-file compile commands (a unity build's database names only the
# combined sources).
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_UNITY_BUILD=OFF \
  -DROOKSHOT_BUILD_TESTS=ON -DROOKSHOT_BUILD_BENCH=ON >/dev/null

# Prints "count<TAB>file|check|message" for the warnings clang-tidy gives on
# the files named on stdin.
warnings() {
  xargs -r -P "$jobs" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null |
    grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): ' | sort -u |
    sed -E "s#^$PWD/##; s#^([^:]+):[0-9]+:[0-9]+: (warning|error): (.*) \[([^]]+)\]\$#\1|\4|\3#" |
    sort | uniq -c | awk '{ n = $1; sub(/^ *[0-9]+ /, ""); print n "\t" $0 }'
}

in_database() {
  sed -n 's#^ *"file": "\(.*\)",\?$#\1#p' "$build/compile_commands.json" | sed "s#^$PWD/##" | sort -u
}

if [[ "${1:-}" == "--update" ]]; then
  in_database | grep -E '^(src|tests|bench)/' | warnings | sort -t$'\t' -k2 >"$baseline"
  echo "tidy: baseline holds $(awk -F'\t' '{ s += $1 } END { print s + 0 }' "$baseline") warnings"
  exit 0
fi

since=$(git log -1 --format=%H -- "$baseline")
[[ -n "$since" ]] || { echo "tidy: no baseline; run $0 --update" >&2; exit 2; }
# Changed sources, and the source beside each changed header.
changed=$(git diff --name-only --diff-filter=AMR "$since" -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
            'bench/*.cpp' 'bench/*.h' | sed -E 's/\.h$/.cpp/' | sort -u)
files=$(comm -12 <(printf '%s\n' $changed | sort -u) <(in_database))
if [[ -z "$files" ]]; then
  echo "tidy: no changed C++ sources since the baseline"
  exit 0
fi
echo "tidy: $(printf '%s\n' $files | wc -l) changed sources"
found=$(printf '%s\n' $files | warnings)
# A key is new when it appears more often than the baseline allows.
new=$(awk -F'\t' 'NR == FNR { allowed[$2] = $1; next } $1 > allowed[$2] + 0 { print "  " $2 " (" $1 " now, " allowed[$2] + 0 " before)" }' \
        "$baseline" <(printf '%s\n' "$found" | sed '/^$/d'))
if [[ -n "$new" ]]; then
  echo "tidy: new warnings (file|check|message):" >&2
  printf '%s\n' "$new" >&2
  exit 1
fi
echo "tidy: no new warnings"
