#!/usr/bin/env bash
# Every subcommand and every option that `shukei --help` shows is in the manual page, in the
# bash completion and in the README's synopsis, so that none falls behind when the command
# line grows.
# Usage: documented-test.sh SHUKEI MANUAL.scd COMPLETION.bash README.md
set -uo pipefail
shukei=$1 manual=$2 completion=$3 readme=$4
status=0
missing() {
  echo "$1"
  status=1
}

commands=$("$shukei" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$commands" ] || missing "shukei --help lists no subcommands"
for command in $commands; do
  grep -qF "*shukei $command*" "$manual" || missing "$manual lacks the synopsis of $command"
  grep -qE "^_shukei_commands=.*\\b$command\\b" "$completion" || missing "completion lacks $command"
  synopsis=$(grep -E "^shukei $command +\\[" "$readme")
  [ -n "$synopsis" ] || missing "$readme lacks the synopsis of $command"
  for option in $("$shukei" "$command" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    [ "$option" = --help ] && continue
    grep -qF -- "*$option*" "$manual" || missing "$manual lacks $command $option"
    grep -qE -- "^ *$command\\).*$option\\b" "$completion" || missing "completion lacks $command $option"
    grep -qF -- "[$option" <<<"$synopsis" || missing "$readme lacks $command $option"
  done
done
[ "$status" -eq 0 ] && echo "every subcommand and option is in the manual page, the completion and the README"
exit "$status"
