#!/usr/bin/env bash
# shukei-gui --help, --version, a usage error and the window itself, started where no window
# can open: no Qt platform chosen and no display. Each must print and end without touching
# Qt's platform; the window says that no display was found and how to run the command line
# instead, with status 2 where Qt would abort.
# Usage: without-display.sh PATH/TO/shukei-gui
set -u
gui=$1
failures=0

# expect NAME STATUS STREAM TEXT ARGS...: the status, and TEXT at the start of STREAM (out|err).
expect() {
  local name=$1 status=$2 stream=$3 text=$4
  shift 4
  local out err got
  out=$(mktemp) err=$(mktemp)
  env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$gui" "$@" >"$out" 2>"$err"
  got=$?
  local printed
  printed=$(cat "$([ "$stream" = out ] && echo "$out" || echo "$err")")
  if [ "$got" -ne "$status" ] || [[ "$printed" != "$text"* ]]; then
    echo "FAIL $name: status $got (want $status); stdout: $(cat "$out"); stderr: $(cat "$err")"
    failures=$((failures + 1))
  fi
  rm -f "$out" "$err"
}

expect help 0 out "Usage: shukei-gui [OPTIONS] [FOLDER]" --help
expect version 0 out "shukei-gui " --version
expect unknown 2 err "shukei-gui: unknown option '--bogus'" --bogus
expect "two folders" 2 err "shukei-gui: one folder at most" a b
expect "the window" 2 err "shukei-gui: no display was found"
expect "the window on a folder" 2 err "shukei-gui: no display was found" .
[ "$failures" -eq 0 ] &&
  echo "shukei-gui starts without a display for --help, --version, errors and the window"
exit "$failures"
