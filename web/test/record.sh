#!/usr/bin/env bash
# Stands in for the console program in the end-to-end tests (as their
# DIFFTHREAD_CMD) and records each run for the browser tests: in a new
# folder under $DIFFTHREAD_RECORD, the data file as it stood in the run's
# directory ("kind" says file, none or directory), the answers, the
# program's output and exit status, and the name of the test that ran it.
# The program run is $DIFFTHREAD_PROGRAM; its output and status pass
# through unchanged, so the end-to-end tests check them as always.
set -u
dir=$(mktemp -d "$DIFFTHREAD_RECORD/run-XXXXXX") || exit 125
if [ -d VARNOSKE.DAT ]; then
  echo directory >"$dir/kind"
elif [ -e VARNOSKE.DAT ]; then
  echo file >"$dir/kind"
  cp VARNOSKE.DAT "$dir/data"
else
  echo none >"$dir/kind"
fi
# The test's name, from the --gtest_filter of the test process above the
# shell that started this script, when there is one.
parent=$(sed 's/.*) //' "/proc/$PPID/stat" 2>/dev/null | cut -d' ' -f2)
if [ -n "$parent" ] && [ -r "/proc/$parent/cmdline" ]; then
  tr '\0' '\n' <"/proc/$parent/cmdline" | sed -n 's/^--gtest_filter=//p' >"$dir/name"
fi
cat >"$dir/answers"
"$DIFFTHREAD_PROGRAM" <"$dir/answers" >"$dir/output"
status=$?
echo "$status" >"$dir/status"
cat "$dir/output"
exit "$status"
