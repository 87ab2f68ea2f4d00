#!/usr/bin/env bash
# tests/same-outputs.sh BEFORE [AFTER]: runs every command of two shukei builds on the same
# folders and compares what they write and show, byte for byte. A change that moves code
# around must leave every output as it was.
#   BEFORE  a shukei binary, or a git revision of this repository to build one from
#   AFTER   a shukei binary (default: build/bin/shukei of this tree)
# The folders: the fixtures of tests/data, examples/survey, folders made by bench-generate
# (many small files, a class list, more classes than get sheets, one large file read in
# parts), and one with a faulty file, an ignored file, a question file and a previous
# survey. On each folder, in a copy of its own and under the same path for both builds:
# templates, tally, export and summary (also with --previous and --questions); their exit
# statuses, standard output and standard error, and every file of the folder afterwards. A
# workbook is compared by its members' contents (unzipped), not by its zip bytes; nothing
# else is left out. The workbook's creation time is the clock's, so both builds run under
# faketime at the same fixed start, a clock slowed a thousand times.
# Exit status: 0 the same, 1 some output differs (the differences are listed), 2 a failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

[ $# -ge 1 ] && [ $# -le 2 ] || {
  sed -n '2,4p' "$0" >&2
  exit 2
}
command -v faketime >/dev/null || {
  echo "same-outputs: faketime is needed (apt-get install faketime)" >&2
  exit 2
}
work=$(mktemp -d "${TMPDIR:-/tmp}/same-outputs.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A binary of a revision, built in a worktree of its own with the run preset.
binary_of() {
  if [ -x "$1" ] && [ -f "$1" ]; then
    realpath "$1"
    return
  fi
  git -C "$root" rev-parse --verify -q "$1^{commit}" >/dev/null || {
    echo "same-outputs: neither a binary nor a revision: $1" >&2
    exit 2
  }
  local tree=$work/tree-$2
  git -C "$root" worktree add -q --detach "$tree" "$1" >&2
  cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=Release -DSHUKEI_GUI=OFF >&2
  cmake --build "$tree/build" -j"${SHUKEI_JOBS:-5}" --target shukei >&2
  cp "$tree/build/bin/shukei" "$work/shukei-$2"
  git -C "$root" worktree remove --force "$tree" >&2
  echo "$work/shukei-$2"
}
before=$(binary_of "$1" before)
after=$(binary_of "${2:-$root/build/bin/shukei}" after)
generate=${GENERATE:-$root/build/bin/bench-generate}
[ -x "$generate" ] || cmake --build "$root/build" --target bench-generate >&2

# The folders, each in $work/folders/NAME.
folders=$work/folders
mkdir -p "$folders"
for fixture in "$root"/tests/data/tally/*/; do
  cp -r "$fixture" "$folders/tally-$(basename "$fixture")"
done
cp -r "$root/examples/survey" "$folders/example"
"$generate" "$folders/generated" 40 30 >/dev/null
"$generate" "$folders/generated-before" 36 25 >/dev/null
"$generate" "$folders/many-classes" 130 8 >/dev/null
"$generate" "$folders/large-file" 1 300000 >/dev/null
# A class list for templates beside the generated files: some classes have a file, some not.
printf '1\xe5\xb9\xb41\xe7\xb5\x84\r\n1\xe5\xb9\xb42\xe7\xb5\x84\r\n9\xe5\xb9\xb41\xe7\xb5\x84\r\n' \
  >"$folders/generated/xclasses.txt"
# Faults beside good files: a broken answer line, an unexpected answer, a file with no end
# marker, an ignored ".txt" file, and a question file with labels and a reversed question.
mixed=$folders/mixed
cp -r "$root/examples/survey" "$mixed"
printf 'c=2-1\r\nt=survey\r\nn=teacher\r\nx=34-5\r\n12-3\r\n3x-5\r\n/end\r\n' >"$mixed/a3.txt"
printf 'c=2-2\r\nt=survey\r\nn=teacher\r\nx=34-5\r\n12-3\r\n45-5\r\n/end\r\n' >"$mixed/a4.txt"
printf 'c=3-1\r\nt=survey\r\nn=\x01teacher\r\nx=34-5\r\n12-3\r\n' >"$mixed/b2.txt"
printf 'not an answer file\r\n' >"$mixed/z1.txt"
printf '\xe9\x81\xb8\xe6\x8a\x9e\xe8\x82\xa2: 1=no, 2=, 3=yes\n[\xe9\x80\x86] late\nearly & <ok>\n' \
  >"$mixed/xasked.txt"

# Runs one build's commands on a copy of every folder, always under $work/run, and keeps
# what they wrote and showed in $work/$1.
run_all() {
  local name=$1 binary=$2 out=$work/$1
  mkdir -p "$out"
  for folder in "$folders"/*/; do
    local base
    base=$(basename "$folder")
    local runs=(templates tally export summary "summary --jobs 0"
      "summary --questions xasked.txt --previous $work/run/previous")
    local i=0
    for cmd in "${runs[@]}"; do
      i=$((i + 1))
      rm -rf "$work/run"
      mkdir -p "$work/run"
      cp -r "$folder" "$work/run/folder"
      cp -r "$folders/generated-before" "$work/run/previous"
      (
        cd "$work/run"
        set +e
        # shellcheck disable=SC2086
        faketime -f '@2026-01-01 00:00:00 x0.001' "$binary" $cmd folder >stdout 2>stderr
        echo $? >status
      )
      local kept=$out/$base/$i
      mkdir -p "$kept"
      mv "$work/run/folder" "$work/run/stdout" "$work/run/stderr" "$work/run/status" "$kept/"
      if [ -f "$kept/folder/xsummary.xlsx" ]; then
        mkdir "$kept/xsummary.xlsx.members"
        (cd "$kept/xsummary.xlsx.members" && unzip -q "$kept/folder/xsummary.xlsx")
        rm "$kept/folder/xsummary.xlsx"
      fi
    done
  done
}
run_all before "$before"
run_all after "$after"

compared=$(find "$work/before" -type f | wc -l)
if diff -r "$work/before" "$work/after" >"$work/differences"; then
  echo "same-outputs: the same, $compared files and streams compared"
  exit 0
fi
sed "s|$work/||g" "$work/differences" | head -100
echo "same-outputs: DIFFERENT ($compared files and streams compared)"
exit 1
