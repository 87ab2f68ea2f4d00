#!/usr/bin/env bash
# The summary under every limit of address space from 40 MiB up, and of descriptors below
# what a hundred classes need: each run ends with status 0, or with status 2 and the
# previous set of outputs exactly as it was; no hidden file is left in the folder, and
# standard error holds nothing but the program's own diagnostics (no library's "[ERROR]").
# Usage: limits-sweep.sh SHUKEI
set -uo pipefail
shukei=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$work/survey
mkdir "$folder"
status=0
fail() {
  echo "$1"
  status=1
}

# A hundred classes of forty answers each: a sheet per class, more descriptors than 100.
for class in $(seq 1 100); do
  {
    printf 'c=%d-%d\r\nt=life\r\nn=teacher\r\nx=55-55-5\r\n' $((class / 10 + 1)) "$class"
    for line in $(seq 1 40); do printf '%d%d-%d%d-%d\r\n' $((line % 5 + 1)) $((class % 5 + 1)) \
      $((line % 3 + 1)) 4 $((line % 2 + 1)); done
    printf '/end\r\n'
  } >"$folder/a$class.txt"
done
"$shukei" summary "$folder" >/dev/null 2>&1 || fail "the summary without limits failed"
sums() { (cd "$folder" && ls -A | sort && sha256sum xsummary.*); }
previous=$(sums)

check() {
  local limit=$1 code=$2
  if [ "$code" -ne 0 ] && [ "$code" -ne 2 ]; then fail "$limit: exit status $code"; fi
  if [ "$code" -eq 2 ] && [ "$(sums)" != "$previous" ]; then fail "$limit: the set changed"; fi
  # A run that made a new set leaves the same names; none hidden of its own.
  if [ -n "$(cd "$folder" && ls -A | grep '^\.')" ]; then fail "$limit: a hidden file is left"; fi
  if grep -v '^★★★' "$work/err" | grep -q .; then
    fail "$limit: standard error: $(head -c 300 "$work/err")"
  fi
  if [ "$code" -eq 0 ]; then previous=$(sums); fi
}

for mib in $(seq 40 20 800); do
  (ulimit -v $((mib * 1024)) && exec "$shukei" summary "$folder") >/dev/null 2>"$work/err"
  check "ulimit -v ${mib}M" $?
done
for descriptors in 5 6 7 8 10 16 32 64 100 110 119 128; do
  (ulimit -n "$descriptors" && exec "$shukei" summary "$folder") >/dev/null 2>"$work/err"
  check "ulimit -n $descriptors" $?
done
exit $status
