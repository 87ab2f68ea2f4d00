#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate with nothing to say, not even a hint, and
# lets a file manager open a folder with the window. Exit 77 (skipped) without the validator,
# except in CI.
# Usage: desktop-entry-test.sh FILE.desktop
set -uo pipefail
source "$(dirname "$0")/../support/missing-tool.sh"
command -v desktop-file-validate >/dev/null || missingTool "desktop-file-utils is not installed"
entry=$1
status=0
said=$(desktop-file-validate "$entry" 2>&1) || status=1
[ -n "$said" ] && { echo "$said"; status=1; }
for line in "Exec=shukei-gui %f" "MimeType=inode/directory;"; do
  grep -qxF "$line" "$entry" || { echo "$entry lacks the line $line"; status=1; }
done
[ "$status" -eq 0 ] && echo "desktop-file-validate: $entry is clean"
exit "$status"
