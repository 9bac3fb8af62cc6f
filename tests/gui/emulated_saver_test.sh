#!/usr/bin/env bash
# The saver of a build for another processor (arm64), run by its emulator on a virtual X server:
# it covers the screen with lit moons, and a key ends it with exit status 0.
#   emulated_saver_test.sh EMULATOR ORVANE
set -u
emulator=$1
orvane=$2
source "$(dirname "$0")/../lib/window_checks.sh"
begin_window_test
# A small screen: every frame is drawn by emulated instructions.
start_xvfb 320x240x24
pids+=($xvfb)

# A copy of its own, so that the settings file beside it belongs to this test.
cp "$orvane" "$work/orvane"
endings=("key a")
check_saver_endings "/s under $(basename "$emulator")" 0.05 60 "$emulator" "$work/orvane" /s
exit $((failures > 0))
