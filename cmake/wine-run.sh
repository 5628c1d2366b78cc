#!/bin/bash
# Runs a Windows program under Wine for the test run, its output through a file. Wine
# processes inherit the unix output of the process that starts them, so a console host or
# any program a test leaves behind would keep the test run's pipe open, and the run would
# wait for it until its timeout; they get this file instead.
out=$(mktemp "${TMPDIR:-/tmp}/kelto-run.XXXXXX")
trap 'rm -f "$out"' EXIT
wine "$@" >"$out" 2>&1
rc=$?
cat "$out"
exit $rc
