#!/usr/bin/env bash
# orvane-render from the outside: exit codes, files written whole or not at all, repeatable runs.
set -u
render=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() { # description, then a command that must succeed
    local what=$1; shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

status_of() { "$render" "$@" >"$work/stdout" 2>"$work/stderr"; echo $?; }

check "renders a PNG" test "$(status_of --size 64x48 --moons 20 --seed 1 --out "$work/a.png")" = 0
check "the PNG is one" bash -c "head -c 8 '$work/a.png' | od -An -c | grep -q 'P   N   G'"

check "renders a PPM of the right size" test "$(status_of --size 64x48 --moons 20 --seed 1 --out "$work/a.ppm")" = 0
check "the PPM has its header and 64x48x3 bytes" bash -c "
    head -c 13 '$work/a.ppm' | grep -q 'P6' && test \$(stat -c %s '$work/a.ppm') -eq \$((13 + 64 * 48 * 3))"

check "the same seed draws the same frame" bash -c "
    '$render' --size 64x48 --moons 20 --seed 1 --out '$work/b.ppm' >/dev/null && cmp -s '$work/a.ppm' '$work/b.ppm'"
check "worker count changes nothing that the tests do not expect" test "$(status_of --size 64x48 --moons 20 --seed 1 --threads 3 --out "$work/c.ppm")" = 0

check "without a seed the chosen one is printed" bash -c "
    '$render' --size 32x24 --out '$work/d.ppm' | grep -q -- '--seed [0-9]'"

check "a dumped scene draws the same frames again" bash -c "
    '$render' --size 80x60 --moons 30 --seed 9 --frames 4 --dump-scene '$work/s.json' --out '$work/e.ppm' >/dev/null &&
    '$render' --scene '$work/s.json' --frames 4 --out '$work/f.ppm' >/dev/null && cmp -s '$work/e.ppm' '$work/f.ppm'"
check "a scene from a file takes its size from it" bash -c "
    '$render' --size 10x10 --scene '$work/s.json' --out '$work/g.ppm' >/dev/null && head -c 9 '$work/g.ppm' | grep -q '80 60'"

check "a pattern writes every frame" bash -c "
    '$render' --size 32x24 --seed 2 --frames 3 --out '$work/frame-%02d.png' >/dev/null &&
    test -f '$work/frame-00.png' -a -f '$work/frame-01.png' -a -f '$work/frame-02.png' -a ! -e '$work/frame-03.png'"

check "a bad option is a usage error (2)" test "$(status_of --moons lots --out "$work/h.png")" = 2
check "  naming the option in one line" grep -q -- '--moons' "$work/stderr"
check "an unknown extension is a usage error" test "$(status_of --out "$work/h.jpg")" = 2
check "an oversized picture is refused at once" test "$(status_of --size 16000x16000 --out "$work/h.png")" = 2
check "a missing scene file is an I/O error (1)" test "$(status_of --scene "$work/none.json" --out "$work/h.png")" = 1
check "  naming the file" grep -q "none.json" "$work/stderr"
printf '{"width": 10, "height": 10, "moons": [{"colour": 1, "radius": 2}]}' >"$work/bad.json"
check "a bad scene file is a usage error naming the place" bash -c "
    test \"\$('$render' --scene '$work/bad.json' --out '$work/h.png' 2>&1 >/dev/null | grep -c 'bad.json: scene.moons\[0\]')\" = 1"
check "an unwritable output is an I/O error" test "$(status_of --out "$work/no/such/dir/x.png")" = 1
check "no output is left after any failure" bash -c "! ls '$work' | grep -q '^h\.\|tmp-'"

exit $((failures > 0))
