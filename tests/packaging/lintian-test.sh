#!/usr/bin/env bash
# Makes the Debian package of a build folder with CPack, as a user would, and has lintian check
# it: any error or warning fails. Exit 77 (skipped) where lintian or scdoc is not installed,
# except in CI.
# Usage: lintian-test.sh CPACK BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/../support/missing-tool.sh"
command -v lintian >/dev/null || missingTool "lintian is not installed"
# Without scdoc the build makes no manual pages, and the package would lack them.
command -v scdoc >/dev/null || missingTool "scdoc is not installed, so the package has no manual pages"
cpack=$1 build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Its own output folder, so that the build folder's own packages are left alone.
if ! "$cpack" -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
deb=$(ls "$out"/*.deb)

status=0
dpkg-deb -c "$deb" >"$out/contents"
for file in usr/share/man/man1/shukei.1.gz usr/share/bash-completion/completions/shukei \
  usr/share/doc/shukei/copyright usr/share/doc/shukei/changelog.gz; do
  grep -q " \./$file\$" "$out/contents" || { echo "the package lacks /$file"; status=1; }
done

tags=$(lintian --display-info --fail-on error,warning "$deb" 2>"$out/lintian.err")
lintian_status=$?
grep -v "running with root privileges" "$out/lintian.err"
echo "$tags"
if [ "$lintian_status" -ne 0 ] || grep -qE '^[EW]: ' <<<"$tags"; then status=1; fi
[ "$status" -eq 0 ] && echo "lintian: $(basename "$deb") has no errors or warnings"
exit "$status"
