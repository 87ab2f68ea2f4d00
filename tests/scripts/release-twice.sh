#!/usr/bin/env bash
# The release made twice on the same commit gives the same bytes: scripts/release into two
# dist folders, then SHA256SUMS and every file compared; a package that differs is unpacked
# and its members named. Skips (status 77, with the reason) where the release's tools are
# missing and this user cannot install them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$(id -u)" -ne 0 ] && ! { command -v sudo >/dev/null && sudo -n true 2>/dev/null; }; then
  for tool in emcc cpack dpkg-deb scdoc; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing and cannot be installed here"; exit 77; }
  done
fi

for run in first second; do
  if ! DIST_DIR=$work/$run "$root/scripts/release" >"$work/$run.log" 2>&1; then
    echo "the $run release failed; its last lines:" >&2
    tail -n 20 "$work/$run.log" >&2
    exit 1
  fi
done

status=0
if ! cmp -s "$work/first/SHA256SUMS" "$work/second/SHA256SUMS"; then
  echo "SHA256SUMS differ:" >&2
  diff "$work/first/SHA256SUMS" "$work/second/SHA256SUMS" >&2 || true
  status=1
fi
names() { (cd "$1" && find . -type f | sort); }
if [ "$(names "$work/first")" != "$(names "$work/second")" ]; then
  echo "the two dist folders hold different files" >&2
  diff <(names "$work/first") <(names "$work/second") >&2 || true
  status=1
fi
while read -r name; do
  [ -f "$work/second/$name" ] || continue
  cmp -s "$work/first/$name" "$work/second/$name" && continue
  echo "$name differs" >&2
  status=1
  if [[ $name == *.deb ]]; then
    for run in first second; do
      mkdir -p "$work/unpacked-$run/control" "$work/unpacked-$run/data"
      dpkg-deb -e "$work/$run/$name" "$work/unpacked-$run/control"
      dpkg-deb -x "$work/$run/$name" "$work/unpacked-$run/data"
      dpkg-deb --fsys-tarfile "$work/$run/$name" | tar -tv --full-time >"$work/unpacked-$run/listing"
    done
    diff -r "$work/unpacked-first" "$work/unpacked-second" >&2 || true
  fi
done < <(names "$work/first")
[ "$status" -eq 0 ] && echo "the two releases are the same: $(wc -l <"$work/first/SHA256SUMS") files"
exit "$status"
