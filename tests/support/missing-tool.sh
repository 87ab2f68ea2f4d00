# Sourced by the tests that need a tool of their own. missingTool REASON: where the tool is
# not installed the test is skipped (exit 77) with REASON, except in CI (CI=true), where
# scripts/setup has installed every tool, so that a missing one fails.
missingTool() {
  echo "$1"
  if [ "${CI:-}" = true ]; then
    echo "CI=true: scripts/setup installs it, so its absence fails the test"
    exit 1
  fi
  exit 77
}
