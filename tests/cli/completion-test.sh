#!/usr/bin/env bash
# The bash completion of shukei and shukei-gui, run by bash-completion itself on typed lines
# in a small survey folder. Exit 77 (skipped) where bash-completion is not installed, except in
# CI.
# Usage: completion-test.sh PATH/TO/completion.bash
set -u
framework=/usr/share/bash-completion/bash_completion
source "$(dirname "$0")/../support/missing-tool.sh"
[ -r "$framework" ] || missingTool "bash-completion is not installed"
# shellcheck disable=SC1090
source "$framework"
source "$1"
# compopt works only inside a completion that readline started; here it has nothing to set.
compopt() { :; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
mkdir survey "second survey"
touch survey/a1.txt survey/xclasses.txt survey/list.txt stray.txt

# Completes LINE (the cursor at its end) as readline would split it, and prints the candidates
# sorted, one space after each.
complete_line() {
  local line=$1 function
  local -a COMP_WORDS
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *' ' || $line == *= ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  function=$(complete -p "${COMP_WORDS[0]}" | sed -E 's/.*-F ([^ ]+).*/\1/')
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  if ((${#COMPREPLY[@]})); then printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '; fi
}

failures=0
expect() {
  local got
  got=$(complete_line "$1")
  if [ "$got" != "$2" ]; then
    echo "FAIL '$1': got '$got', want '$2'"
    failures=$((failures + 1))
  fi
}

expect "shukei " "export summary tally templates "
expect "shukei t" "tally templates "
expect "shukei -" "--help --version "
expect "shukei tally --" "--help --jobs= --report= "
expect "shukei templates --c" "--classes= "
expect "shukei summary --" "--help --jobs= --open --previous= --questions= --title= "
expect "shukei export -" "--help --jobs= "
expect "shukei tally s" "second survey survey "
expect "shukei --help tally " "second survey survey "
expect "shukei tally --jobs " "0 1 2 4 8 "
expect "shukei export --jobs=" "0 1 2 4 8 "
expect "shukei templates --pattern " ""
expect "shukei templates survey --classes=" "a1.txt list.txt xclasses.txt "
expect "shukei templates survey --classes l" "list.txt "
expect "shukei templates --classes " "second survey stray.txt survey "
expect "shukei tally --report x.csv sur" "survey "
expect "shukei-gui -" "--help --version "
expect "shukei-gui -platform " ""
expect "shukei-gui s" "second survey survey "
[ "$failures" -eq 0 ] && echo "bash completion: every case as expected"
exit "$failures"
