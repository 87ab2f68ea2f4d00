#!/usr/bin/env bash
# What scripts/install-missing, scripts/setup, scripts/run and scripts/build-web do when
# packages are missing, with the package manager stood in by fakes (the machine's own apt is
# never called): a user who can neither be root nor use sudo is given the apt-get line to run
# (status 2, nothing installed); a busy package manager is waited for with one message, and
# given up after the time limit; apt's output goes to the log, and only its last lines come
# to the terminal when it fails.
# Usage: install-test.sh REPOSITORY
set -uo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
fail() {
  echo "FAIL $1"
  sed 's/^/  | /' "$work/out"
  failures=$((failures + 1))
}

# dpkg-query: the packages named in FAKE_MISSING ("*": every one) are not installed.
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
for p; do :; done
case " $FAKE_MISSING " in *" $p "* | " * ") echo "deinstall ok config-files" ;; *) echo "install ok installed" ;; esac
FAKE
# apt-get: its arguments go to FAKE_STATE/calls; the first FAKE_BUSY calls find the lock
# held, an install with FAKE_FAIL=1 fails, the rest print as much as apt does.
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "$*" >>"$FAKE_STATE/calls"
count=$(wc -l <"$FAKE_STATE/calls")
if [ "$count" -le "${FAKE_BUSY:-0}" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
case " $* " in
  *" install "*)
    if [ "${FAKE_FAIL:-0}" = 1 ]; then
      echo "Reading package lists..."
      echo "E: Unable to locate package pkg-b" >&2
      exit 100
    fi ;;
esac
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do echo "Get:$i http://deb.example/debian pkg-$i"; done
FAKE
# sudo for a user who may use it: runs the command.
cat >"$work/bin/sudo" <<'FAKE'
#!/bin/sh
[ "$1" = -n ] && shift
[ "$1" = -v ] && exit 0
exec "$@"
FAKE
chmod 755 "$work/bin"/*

export SHUKEI_DPKG_QUERY=$work/bin/dpkg-query SHUKEI_APT_GET=$work/bin/apt-get FAKE_STATE=$work/state
# A user who is root or may use sudo.
privileged=()
[ "$(id -u)" -ne 0 ] && privileged=(env SHUKEI_SUDO="$work/bin/sudo")

# run COMMAND...: the command with a fresh state, its terminal output in $work/out, its
# status in $status.
run() {
  rm -rf "$work/state" "$work/build" && mkdir -m 777 "$work/state"
  : >"$work/state/calls"
  chmod 666 "$work/state/calls"
  status=0
  "$@" </dev/null >"$work/out" 2>&1 || status=$?
}
calls() { wc -l <"$work/state/calls"; }

# Nothing missing: nothing said, apt not called.
FAKE_MISSING="" run "${privileged[@]}" "$repo/scripts/install-missing" "$work/build/packages.log" pkg-a
{ [ "$status" -eq 0 ] && [ ! -s "$work/out" ] && [ "$(calls)" -eq 0 ]; } || fail "nothing missing"

# No root and no sudo: the line to run as root, status 2, apt never called. As root, the
# scripts run as nobody; sudo is one that does not exist.
unprivileged=(env SHUKEI_SUDO="$work/no/sudo")
if [ "$(id -u)" -eq 0 ]; then
  unprivileged=(setpriv --reuid=65534 --regid=65534 --clear-groups "${unprivileged[@]}" HOME="$work")
fi
line="apt-get update && apt-get install -y --no-install-recommends"
FAKE_MISSING="pkg-a pkg-b" run "${unprivileged[@]}" "$repo/scripts/install-missing" \
  "$work/build/packages.log" pkg-a pkg-c pkg-b
{ [ "$status" -eq 2 ] && grep -qxF "$line pkg-a pkg-b" "$work/out" && [ "$(calls)" -eq 0 ]; } ||
  fail "no root, no sudo: status $status"
for script in "setup" "run --version" "build-web"; do
  FAKE_MISSING="*" BUILD_DIR="$work/build" run "${unprivileged[@]}" "$repo/scripts/"$script
  { [ "$status" -eq 2 ] && grep -qE "^$line .*cmake" "$work/out" && [ "$(calls)" -eq 0 ] &&
    [ ! -e "$work/build" ]; } || fail "scripts/$script, no root, no sudo: status $status"
done

# Installed: one line per step on the terminal, apt's own output in the log only.
log=$work/build/packages.log
FAKE_MISSING="pkg-a" run "${privileged[@]}" "$repo/scripts/install-missing" "$log" pkg-a pkg-b
{ [ "$status" -eq 0 ] && [ "$(wc -l <"$work/out")" -le 4 ] && ! grep -q "Get:" "$work/out" &&
  grep -q "Get:20" "$log" && grep -q "install -y --no-install-recommends pkg-a$" "$work/state/calls" &&
  grep -q "DPkg::Lock::Timeout=" "$work/state/calls"; } || fail "installed: status $status"

# Busy for two calls: one message, then installed.
FAKE_MISSING="pkg-a" FAKE_BUSY=2 SHUKEI_APT_POLL=1 SHUKEI_APT_WAIT=30 \
  run "${privileged[@]}" "$repo/scripts/install-missing" "$log" pkg-a
{ [ "$status" -eq 0 ] && [ "$(grep -c "package manager is busy (process 4242 (apt-get))" "$work/out")" -eq 1 ] &&
  [ "$(calls)" -eq 4 ]; } || fail "busy, then free: status $status"

# Busy past the limit: given up with status 1, the log's end and its path.
FAKE_MISSING="pkg-a" FAKE_BUSY=1000 SHUKEI_APT_POLL=1 SHUKEI_APT_WAIT=2 \
  run "${privileged[@]}" "$repo/scripts/install-missing" "$log" pkg-a
{ [ "$status" -eq 1 ] && grep -q "still busy after 2 s" "$work/out" &&
  grep -qF "the last lines of $log" "$work/out" && grep -q "Could not get lock" "$work/out"; } ||
  fail "busy past the limit: status $status"

# apt fails: status 1, its error and the log's path on the terminal.
FAKE_MISSING="pkg-a" FAKE_FAIL=1 run "${privileged[@]}" "$repo/scripts/install-missing" "$log" pkg-a
{ [ "$status" -eq 1 ] && grep -q "apt-get install failed (status 100)" "$work/out" &&
  grep -q "E: Unable to locate package pkg-b" "$work/out" && grep -qF "$log" "$work/out"; } ||
  fail "apt fails: status $status"

[ "$failures" -eq 0 ] && echo "install-missing: every case as expected"
exit "$failures"
