#!/usr/bin/env bash
# orvane-render's frames to the byte, against the SHA-256 of the PPM files that the x86-64 build
# writes: every build must draw them, the arm64 one under its emulator too. A PPM holds the pixels
# and a fixed header alone, unlike a PNG, whose bytes also depend on zlib.
#   render_frames_test.sh ORVANE_RENDER [EMULATOR]
set -u
render=("$1")
[ -z "${2:-}" ] || render=("$2" "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Arguments, then the SHA-256 of each frame that they draw, in order.
cases=(
    "--size 320x200 --moons 60 --seed 42 --frames 3|
        323f5ab581001dfdae4d43ae3a09a2cb30e8d5daf59baf8b5df633761ad9d18e
        349a664d682fa78c04fef6ee0e4ef279cc3d2f694ba32805918fc415553262dc
        671d5c728900e2f3c8ae8381e5bcd9bc88ce5a9923a44f0df5979692b175e729"
    "--size 97x61 --moons 250 --seed 7 --no-sun|
        ba085b6c0561ac99eb6eb2a78ad126dcd4ec210670e0f43e9fa3c3862e4d9553"
    "--size 640x360 --moons 1 --seed 3 --frames 2|
        edcf4fb3e99b7216d187714b08c03a2b0734361675274ea5eca0937954f7605a
        7d56ea0d0d49009c759a4567bacd19144d050f222a2b8d8202bb6835f8f80363"
)
for case in "${cases[@]}"; do
    arguments=${case%%|*}
    read -r -d '' -a expected <<<"${case#*|}"
    rm -f "$work"/frame-*.ppm
    # shellcheck disable=SC2086
    "${render[@]}" $arguments --threads 3 --out "$work/frame-%03d.ppm" >"$work/log" 2>&1
    status=$?
    mapfile -t got < <(cd "$work" && sha256sum frame-*.ppm 2>/dev/null | cut -d' ' -f1)
    if [ "$status" = 0 ] && [ "${got[*]}" = "${expected[*]}" ]; then
        echo "ok   $arguments"
    else
        echo "FAIL $arguments (exit status $status)"
        echo "  expected: ${expected[*]}"
        echo "  drawn:    ${got[*]}"
        sed 's/^/  | /' "$work/log"
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
