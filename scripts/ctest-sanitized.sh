#!/usr/bin/env bash
# Runs the sanitizer build's test suite.
# LeakSanitizer checks for leaks at exit by stopping every thread through
# ptrace and scanning their memory. With this compiler's sanitizer runtime and
# this C library it misreads the dynamic TLS blocks that it learns of by
# intercepting __tls_get_addr (the GL driver's, loaded with dlopen) and its
# tracer crashes after the test has passed ("LeakSanitizer has encountered a
# fatal error"); so that interception is off. Should the tracer still crash,
# the tests where it did, and only those, are run once more; any other failure
# (a leak report, a memory error, a failed assertion) fails the suite.
# Usage: scripts/ctest-sanitized.sh BUILD_DIR JOBS
set -euo pipefail
build=$1
jobs=$2
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

ctest --test-dir "$build" --output-on-failure -j "$jobs" && exit 0

failed=$build/Testing/Temporary/LastTestsFailed.log
log=$build/Testing/Temporary/LastTest.log
[ -s "$failed" ] && [ -s "$log" ] || exit 1

tracer_only=1
while IFS=: read -r _ name; do
  # The test's own section of the log, from its command line to its end time.
  section=$(awk -v t="$name" '
    !seen && substr($0, length($0) - length(t) - 5) == "Test: " t { on = 1; seen = 1 }
    on { print }
    on && index($0, "\"" t "\" end time") { exit }' "$log")
  if grep -q "LeakSanitizer has encountered a fatal error" <<<"$section" &&
     grep -q "\[  PASSED  \]" <<<"$section" &&
     ! grep -q "ERROR: LeakSanitizer: detected memory leaks\|ERROR: AddressSanitizer\|runtime error:" <<<"$section"; then
    echo "ctest-sanitized.sh: $name passed but the leak checker's tracer crashed at exit; running it again"
  else
    tracer_only=0
  fi
done <"$failed"
[ "$tracer_only" = 1 ] || exit 1
ctest --test-dir "$build" --output-on-failure --rerun-failed
