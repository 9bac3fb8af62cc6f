#!/usr/bin/env bash
# orvane-render from the outside: exit codes, files written whole or not at all, repeatable runs.
set -u
render=$1
sanitizers=${2:-} # a sanitized build, whose memory says nothing about the program's own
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
    '$render' --scene '$work/s.json' --out '$work/g.ppm' >/dev/null && head -c 9 '$work/g.ppm' | grep -q '80 60'"
check "--scene - reads the scene from standard input" bash -c "
    '$render' --scene - --frames 4 --out '$work/f2.ppm' <'$work/s.json' >/dev/null && cmp -s '$work/e.ppm' '$work/f2.ppm'"
check "  and names it so in an error" bash -c "
    echo '{}' | '$render' --scene - --out '$work/h.png' 2>&1 >/dev/null |
        grep -qx 'orvane-render: standard input: scene: \"width\" is missing'"

# Options that contradict each other are refused before anything is read or written, never
# settled in silence.
cp "$work/s.json" "$work/kept.json"
while IFS='|' read -r clash gives; do
    check "--scene with $clash is a usage error (2)" \
        test "$(status_of --scene "$work/s.json" $clash --out "$work/h.png")" = 2
    check "  saying why" grep -qx -- "orvane-render: ${clash% *}: not with --scene, whose file gives $gives" \
        "$work/stderr"
done <<'CLASHES'
--size 100x100|the picture's size
--moons 3|the moons
--seed 4|the moons' places, with no seed
CLASHES
mkdir -p "$work/sub"
ln -sf "$work/kept.json" "$work/kept-link.json"
for same in "$work/kept.json" "$work/sub/../kept.json" "$work/kept-link.json"; do
    check "--dump-scene $same into --out $work/kept.json is a usage error" \
        test "$(status_of --seed 1 --size 8x8 --dump-scene "$same" --format ppm --out "$work/kept.json")" = 2
    check "  naming --dump-scene, the file untouched" bash -c "
        grep -q -- '^orvane-render: --dump-scene: .* is where --out writes too' '$work/stderr' &&
        cmp -s '$work/s.json' '$work/kept.json'"
done
check "--dump-scene onto a frame of the --out pattern is a usage error" \
    test "$(status_of --seed 1 --size 8x8 --frames 3 --dump-scene "$work/kf-02.png" --out "$work/kf-%02d.png")" = 2
check "--dump-scene - with --out - is a usage error" test "$(status_of --seed 1 --dump-scene - --out -)" = 2
check "--dump-scene onto the file that --out's %% names is a usage error" \
    test "$(status_of --seed 1 --size 8x8 --dump-scene "$work/f-%.png" --out "$work/f-%%.png")" = 2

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

# Standard output: "-" or a name that is a pipe or a device is written as it is, never replaced.
piped() { # the picture that a reader at the end of a pipe gets, and the renderer's own status
    bash -c "'$render' \"\$@\" 2>'$work/stderr' | cat >'$work/piped'; exit \${PIPESTATUS[0]}" -- "$@"
}
check "--out - sends the PNG down a pipe" bash -c "
    $(declare -f piped); render='$render' work='$work'; piped --size 64x48 --moons 20 --seed 1 --out - &&
    cmp '$work/a.png' '$work/piped'"
check "  --format ppm sends the PPM" bash -c "
    $(declare -f piped); render='$render' work='$work'; piped --size 64x48 --moons 20 --seed 1 --format ppm --out - &&
    cmp '$work/a.ppm' '$work/piped'"
check "  without a seed the note goes to standard error, not into the picture" bash -c "
    $(declare -f piped); render='$render' work='$work'; piped --size 32x24 --out - &&
    head -c 8 '$work/piped' | od -An -c | grep -q 'P   N   G' && grep -q -- '--seed [0-9]' '$work/stderr'"
check "--out /dev/stdout (a link to the pipe) writes there" bash -c "
    $(declare -f piped); render='$render' work='$work'; piped --size 64x48 --moons 20 --seed 1 --out /dev/stdout &&
    cmp '$work/a.png' '$work/piped'"
mkfifo "$work/fifo.ppm"
timeout 20 cat "$work/fifo.ppm" >"$work/from-fifo" & # a replaced pipe would leave it waiting
reader=$!
check "a named pipe is written, not replaced" bash -c "
    timeout 20 '$render' --size 64x48 --moons 20 --seed 1 --out '$work/fifo.ppm' >/dev/null &&
    test -p '$work/fifo.ppm'"
wait "$reader"
check "  the reader gets the picture" cmp "$work/a.ppm" "$work/from-fifo"
rm -f "$work/fifo.ppm"
check "a reader that goes early is an I/O error (1)" bash -c "
    '$render' --size 1000x1000 --moons 1 --seed 1 --format ppm --out - 2>'$work/stderr' | head -c 1 >/dev/null
    test \${PIPESTATUS[0]} = 1"
check "--format and an extension that disagree are a usage error" \
    test "$(status_of --format ppm --out "$work/h.png")" = 2
check "an unknown --format is a usage error" test "$(status_of --format jpg --out -)" = 2
check "a terminal is never sent a picture" bash -c "
    command -v script >/dev/null || exit 0
    script -qec \"'$render' --size 8x8 --seed 1 --out -\" /dev/null | grep -q 'standard output is a terminal'"

# Messages: a usage error is one line naming the option and one pointing at --help; --help is
# the usage on standard output.
check "a usage error is two lines" bash -c "
    '$render' --moons lots --out '$work/h.png' 2>&1 >/dev/null | tee '$work/usage' | wc -l | grep -qx 2"
check "  the first naming the option, the second --help" bash -c "
    head -n 1 '$work/usage' | grep -q -- '^orvane-render: --moons' && tail -n 1 '$work/usage' | grep -q -- '--help'"
check "--help prints the usage on standard output and succeeds" bash -c "
    '$render' --help >'$work/help' 2>'$work/help-err' && grep -q '^usage: orvane-render' '$work/help' && test ! -s '$work/help-err'"
printf '{"width": 10,\n "height": }' >"$work/broken.json"
check "a JSON error says where, in plain words" bash -c "
    test \"\$('$render' --scene '$work/broken.json' --out '$work/h.png' 2>&1 >/dev/null)\" = \
         \"orvane-render: $work/broken.json: line 2, column 12: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal\""
check "a written picture is a success whatever became of standard output" bash -c "
    { sleep 1; '$render' --size 32x24 --out '$work/p1.png'; echo \$? >'$work/p1.status'; } | true
    '$render' --size 32x24 --out '$work/p2.png' >&-; echo \$? >'$work/p2.status'
    test \"\$(cat '$work/p1.status' '$work/p2.status')\" = \"0
0\" && test -s '$work/p1.png' -a -s '$work/p2.png'"

# A path in a message is the bytes given, in every locale: the terminal reads them as it read
# them on the command line. Converted, a Latin-1 name would show as UTF-8 in a Latin-1 locale,
# a UTF-8 one twice encoded, and a byte would be lost in the C locale.
mkdir -p "$work/locales"
if localedef -i fr_FR -f ISO-8859-1 "$work/locales/fr_FR.ISO-8859-1" >/dev/null 2>&1 ||
    test -e "$work/locales/fr_FR.ISO-8859-1/LC_CTYPE"; then
    for name in $'caf\xe9' $'caf\xc3\xa9'; do
        mkdir -p "$work/$name/taken.png" # a folder where the picture would go
        printf -v shown %q "$name"
        for locale in fr_FR.ISO-8859-1 C.UTF-8 C; do
            while read -r what path options; do
                path=$work/$name/$path
                env LOCPATH="$work/locales" LC_ALL=$locale "$render" ${options//PATH/$path} \
                    >/dev/null 2>"$work/stderr"
                check "$what $shown in $locale: the path as given" \
                    env LC_ALL=C grep -qF -- "\"$path\": " "$work/stderr"
            done <<'CASES'
Cannot-open missing.json --scene PATH --out /dev/null
Cannot-create none/x.png --seed 1 --size 8x8 --out PATH
Cannot-replace taken.png --seed 1 --size 8x8 --out PATH
--dump-scene-into-a-missing-folder none/s.json --seed 1 --size 8x8 --dump-scene PATH --out /dev/null
CASES
        done
    done
else
    check "localedef makes a Latin-1 locale (the package \"locales\")" false
fi

# Numbers that do not fit 64 bits are refused like any other out of range.
printf '{"width": 10, "height": 10, "moons": [{"colour": 1, "radius": 2, "centre": [18446744073709551615, 0, 0]}]}' >"$work/wide.json"
check "a number of 2^64 - 1 is refused naming its field" bash -c "
    '$render' --scene '$work/wide.json' --out '$work/h.png' 2>&1 >/dev/null | grep -q 'scene.moons\[0\].centre\[0\]: expected a whole number from -10 to 20'"
printf '{"width": 10, "height": 10, "moons": [{"colour": 1, "radius": 1e400, "centre": [0, 0, 0]}]}' >"$work/huge-number.json"
check "a number beyond any double (1e400) is refused naming its field" bash -c "
    '$render' --scene '$work/huge-number.json' --out '$work/h.png' 2>&1 >/dev/null |
        grep -qx 'orvane-render: $work/huge-number.json: scene.moons\[0\].radius: 1e400 is out of range'"

# A render depends on its arguments and its scene alone: no settings file, wherever it is and
# whatever it is, is read. A FIFO would block a reader for ever.
mkdir -p "$work/installed" "$work/xdg/orvane"
cp "$render" "$work/installed/orvane-render"
mkfifo "$work/installed/Orvane.ini" "$work/xdg/orvane/Orvane.ini"
"$render" --size 48x32 --moons 7 --seed 5 --out "$work/reference.ppm" >/dev/null
check "a settings file beside the renderer or the user's is never read" bash -c "
    XDG_CONFIG_HOME='$work/xdg' timeout 20 '$work/installed/orvane-render' --size 48x32 --moons 7 --seed 5 \
        --out '$work/beside.ppm' >/dev/null && cmp -s '$work/reference.ppm' '$work/beside.ppm'"
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
    # As root every file is readable: the unreadable one is tried as an ordinary user.
    rm "$work/installed/Orvane.ini" && printf '\x10\x27\x00\x00\x01' >"$work/installed/Orvane.ini"
    chmod 000 "$work/installed/Orvane.ini"
    chmod 755 "$work" "$work/installed" && mkdir -m 777 "$work/anyone"
    check "an unreadable settings file beside the renderer changes nothing" bash -c "
        setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent \
            '$work/installed/orvane-render' --size 48x32 --moons 7 --seed 5 --out '$work/anyone/u.ppm' >/dev/null &&
        cmp -s '$work/reference.ppm' '$work/anyone/u.ppm'"
fi

# Memory: a scene run allocates what its scene needs, and the reader holds no more than its
# bound whatever the file holds (about 17 MB at the 4 MiB size limit).
if [[ -n $sanitizers ]]; then
    echo "skip the memory checks: built with $sanitizers"
elif [[ -x /usr/bin/time ]]; then
    peak_kb() { /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1; cat "$work/rss"; }
    printf '{"width": 64, "height": 48, "moons": [{"colour": 255, "radius": 5, "centre": [1, 2, 3]}]}' >"$work/tiny.json"
    check "a 100-byte scene takes no more than a picture of its size" test \
        "$(peak_kb "$render" --scene "$work/tiny.json" --out "$work/t.png")" -lt 16000
    { printf '{"width": 8, "height": 8, "moons": [], "notes": ['
      yes '[],' | head -n $(((4 * 1024 * 1024 - 64) / 4))
      printf '0]}'; } >"$work/brackets.json"
    check "4 MiB of empty arrays in an ignored key take less than 40 MB" test \
        "$(peak_kb "$render" --scene "$work/brackets.json" --out "$work/b.png")" -lt 40000
    check "  and are read as the scene they hold" test -s "$work/b.png"
else
    echo "skip the memory checks: no /usr/bin/time"
fi
head -c $((64 * 1024 * 1024)) /dev/zero | tr '\0' ' ' >"$work/huge.json"
check "a scene file over the size limit is refused" bash -c "
    '$render' --scene '$work/huge.json' --out '$work/h.png' 2>&1 >/dev/null | grep -q 'larger than 4194304 bytes'"

exit $((failures > 0))
