#!/usr/bin/env bash
# Stands in for the console program in the end-to-end tests (as their
# DIFFTHREAD_CMD) and records each run for the browser tests: in a new
# folder under $DIFFTHREAD_RECORD, what stood in the run's directory as
# VARNOSKE.DAT ("kind": file, with a copy as "data", none or directory),
# the answers and the name of the test. Then it becomes the program,
# $DIFFTHREAD_PROGRAM, with the same standard input and output, so that the
# tests see the program itself. A run whose data file or answers cannot be
# copied as plain files (a link, a pipe, a device, a closed input) is not
# recorded, nor is a run with arguments, which the page's transcript has not.
set -u
program=$DIFFTHREAD_PROGRAM
[ $# -eq 0 ] || exec "$program" "$@"
dir=$(mktemp -d "$DIFFTHREAD_RECORD/run-XXXXXX" 2>/dev/null) || exec "$program"

kind=
if [ -L VARNOSKE.DAT ]; then
  :
elif [ -d VARNOSKE.DAT ]; then
  kind=directory
elif [ ! -e VARNOSKE.DAT ]; then
  kind=none
elif [ -f VARNOSKE.DAT ] && cp VARNOSKE.DAT "$dir/data" 2>/dev/null; then
  kind=file
fi
# The answers are copied from their file, by name, so that the program
# still reads them from the start.
answers=$(readlink "/proc/$$/fd/0" 2>/dev/null) || answers=
if [ -n "$kind" ] && [ -f "$answers" ] && cp "$answers" "$dir/answers" 2>/dev/null; then
  echo "$kind" >"$dir/kind"
  # The test's name, from the --gtest_filter of the test process above the
  # shell that started this script, when there is one.
  parent=$(sed 's/.*) //' "/proc/$PPID/stat" 2>/dev/null | cut -d' ' -f2)
  if [ -n "$parent" ] && [ -r "/proc/$parent/cmdline" ]; then
    tr '\0' '\n' <"/proc/$parent/cmdline" | sed -n 's/^--gtest_filter=//p' >"$dir/name"
  fi
else
  rm -rf "$dir"
fi
exec "$program"
