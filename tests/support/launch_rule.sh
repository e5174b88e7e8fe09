# The one pass rule for a launch of the game running a drive script, sourced
# by the runners:
#   launch_passed SCRIPT STATUS OUTPUT_FILE [TALLY]
# A launch passes when no check failed and it ended as its script says: a
# script whose last command is kill-game ends killed (status 137) at that
# line, which it marks with "killed"; every other ends with status 0 and its
# closing "N passed, 0 failed" (N = TALLY when given). So a launch killed
# before its checks, or one that never ran them, fails. Says why on failure.
launch_passed() {
  local script=$1 status=$2 out=$3 tally=${4:-[0-9]+}
  if grep -q FAIL "$out"; then return 1; fi
  local last
  last=$(grep -v '^[[:space:]]*#' "$script" | tr -d '\r' | awk 'NF { line = $1 } END { print line }')
  if [ "$last" = kill-game ]; then
    if [ "$status" -ne 137 ] || ! grep -qx killed "$out"; then
      echo "$script: ends with kill-game but the launch ended with status $status, not at that line"
      return 1
    fi
  elif [ "$status" -ne 0 ] || ! grep -Eqx "$tally passed, 0 failed" "$out"; then
    echo "$script: the launch ended with status $status before its closing tally${4:+ of $4 passed}"
    return 1
  fi
}
