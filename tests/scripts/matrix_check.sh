#!/usr/bin/env bash
# The tests that a configured build registers against the list it must have, so that a test left
# out (its tool missing, a condition that no longer holds) or added without a line in the list
# fails loudly. The suites' own cases, which GoogleTest lists at build time, are not compared:
# their names have a dot, and before a build each suite is one placeholder, NAME_NOT_BUILT.
#   matrix_check.sh BUILD_DIR LIST
set -euo pipefail
build=$1 list=$2

registered=$(ctest --test-dir "$build" -N 2>/dev/null | sed -nE 's/^ *Test +#[0-9]+: //p' |
    grep -v -e '\.' -e '_NOT_BUILT$' | sort -u || true)
expected=$(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$' | sort -u)

missing=$(comm -23 <(echo "$expected") <(echo "$registered") | grep -v '^$' || true)
unlisted=$(comm -13 <(echo "$expected") <(echo "$registered") | grep -v '^$' || true)
if [ -n "$missing" ]; then
    echo "$build does not register these tests of $list:" >&2
    echo "$missing" | sed 's/^/  /' >&2
fi
if [ -n "$unlisted" ]; then
    echo "$build registers tests that $list does not name (add them there):" >&2
    echo "$unlisted" | sed 's/^/  /' >&2
fi
[ -z "$missing$unlisted" ] || exit 1
echo "$build registers the $(echo "$expected" | wc -l) tests of $list"
