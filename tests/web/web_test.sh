#!/usr/bin/env bash
# Orvane in a web page, as make web builds it and make web-serve serves it:
#  - the WebAssembly build, with each of its instruction sets, draws the pictures of the literal
#    passes and the fixed scene's frames, under Node, with the native hashes;
#  - in headless Chromium, the served page draws lit moons into a canvas of the page's size in
#    device pixels (at a device pixel ratio of 2), and its check draws the same frame hash; it
#    names its canvas, its slider and its buttons for a screen reader, and no request fails;
#  - the moon count and the sun follow the page's controls, and the page keeps them; the picture
#    follows the canvas's size; paused, it stays, and a change draws the same frame again;
#  - from a server that sends orvane.wasm as application/octet-stream, to a reader who asks for
#    less motion, at 1001x333 CSS pixels and a device scale of 1.5: no message, the check's
#    hash, the page paused on its first frame, and the canvas the screen's pixels, bit for bit;
#  - on a small page the controls start folded away, and the full-screen button works;
#  - a page that cannot start (no isolation headers, not a secure context, opened as a file, a
#    file of the program missing or damaged) says why in one message that a small page can scroll, with
#    the controls gone.
# The screenshot goes to $1 (docs/web.png when the README's picture is to be taken again).
set -euo pipefail
cd "$(dirname "$0")/../.."
screenshot=${1:-}
work=$(mktemp -d)
server=""
# The test's own exit status stands: a server stopped here ends with SIGTERM's, which is no failure.
cleanup() {
    local status=$?
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

scripts/build-web.sh orvane_web_frames orvane_web_suites >/dev/null
echo "== The suites that draw pixels, with each instruction set of WebAssembly, under Node"
node --no-experimental-fetch build-web/tests/web/orvane_web_suites.js --gtest_brief=1 ||
    fail "the WebAssembly loops do not draw the pictures of the literal passes"
echo "== The fixed scene's frames in WebAssembly, under Node"
# Node 20 prints a warning about its experimental fetch into the program's output unless told not
# to use it.
node --no-experimental-fetch build-web/tests/web/orvane_web_frames.js | tee "$work/node.txt" ||
    fail "the WebAssembly frames are not the native ones"
expected=$(awk '$1 == "0" { print $2 }' "$work/node.txt")

# serve DIRECTORY PROGRAM...: starts a server on a free port; its address in $url.
serve() {
    "$@" >"$work/server.txt" 2>&1 &
    server=$!
    for _ in $(seq 50); do
        url=$(grep -o 'http://[0-9.:]*/' "$work/server.txt" || true)
        [ -n "$url" ] && return 0
        sleep 0.1
    done
    cat "$work/server.txt" >&2
    fail "the server printed no address"
}
stop_server() { kill "$server"; wait "$server" 2>/dev/null || true; server=""; }
# in_page URL SCREENSHOT JAVASCRIPT SECONDS FAILURE [SIZE [OPTION...]]: the page's console and
# the script's value (in $work/page.txt), shown when the page fails the test. SIZE is 640x360@2
# unless given.
in_page() {
    if ! tests/web/chromium_page.py "$1" "$2" "$3" "$4" "${6:-640x360@2}" "${@:7}" >"$work/page.txt" 2>&1; then
        cut -c1-2000 "$work/page.txt" >&2
        fail "$5"
    fi
    cut -c1-2000 "$work/page.txt"
}
value() { sed -n 's/^value: //p' "$work/page.txt" | python3 -c "import json, sys; print(json.loads(json.load(sys.stdin))$1)"; }

serve scripts/web-serve.py out/web --port 0
echo "== The page at ${url}?check, 640x360 at a device pixel ratio of 2"
in_page "${url}?check" "$work/page.png" \
    "orvaneFramesShown >= 25 && /hash/.test(report.textContent) && JSON.stringify({report: report.textContent, canvas: [picture.width, picture.height]})" \
    60 "the page drew no frames or no hash within a minute" 640x360@2 --accessibility
[ "$(value "['canvas']")" = "[1280, 720]" ] || fail "the canvas is not the page's size in device pixels (1280x720)"
# A screen reader's names: the slider's is its label alone, its value apart.
for node in 'image "Moons lit by a sun that circles among them"' 'slider "Moons" 100' \
    'checkbox "Sun"' 'button "Controls"' 'button "Pause"' 'button "Full screen"'; do
    grep -qxF "ax: $node" "$work/page.txt" || fail "no accessible $node"
done
! grep ' 404 ' "$work/server.txt" || fail "a request of the page's was not found (the icon?)"
got=$(value "['report']" | awk '/fixed frame hash/ { print $4 }')
[ "$got" = "$expected" ] || fail "the page's frame hash $got is not the native $expected"
lit=$(convert "$work/page.png" -crop 1280x540+0+120 -colorspace gray -threshold 2% -format '%[fx:mean]' info:)
echo "lit share below the controls: $lit"
awk -v a="$lit" 'BEGIN { exit !(a > 0.15) }' || fail "the page shows few lit moons ($lit)"
[ -z "$screenshot" ] || cp "$work/page.png" "$screenshot"

echo "== The controls: 1 moon, then the sun hidden, then the page loaded again"
in_page "$url" "$work/controls.png" "$(cat tests/web/page_checks.js)" 60 \
    "the page did not go through the controls' checks within a minute"
lit100=$(value "['lit100']") lit1=$(value "['lit1']")
# One moon covers at most a circle of a seventh of the smaller side: 3.6% of this picture.
awk -v a="$lit100" -v b="$lit1" 'BEGIN { exit !(a > 0.15 && b > 0 && b < 0.037) }' ||
    fail "lit share $lit100 with 100 moons, $lit1 with the moon control at 1"
[ "$(value "['yellowShown']")" -gt 0 ] || fail "no sun marker while the sun was shown"
[ "$(value "['yellowHidden']")" -eq 0 ] || fail "the sun marker is drawn with the sun unticked"
[ "$(value "['resized']")" = "[640, 720]" ] ||
    fail "the picture did not follow the canvas to half its width (640x720 device pixels)"
[ "$(value "['reloaded']['moons']") $(value "['reloaded']['sun']")" = "1 False" ] ||
    fail "the page loaded again does not start with the choices made before"
awk -v a="$(value "['reloaded']['lit']")" 'BEGIN { exit !(a < 0.037) }' ||
    fail "the page loaded again does not draw the one moon it shows as its choice"
[ "$(value "['pauseLabel']")" = "Play" ] || fail "the pause button does not offer to play once pressed"
[ "$(value "['stillPaused']")" = "True" ] || fail "the picture moved on while paused"
[ "$(value "['yellowPaused']")" -gt 0 ] || fail "the sun ticked while paused did not show its marker"
[ "$(value "['samePausedFrame']")" = "True" ] ||
    fail "the sun ticked and cleared again while paused did not draw the paused frame again bit for bit"
[ "$(value "['movedOn']")" = "True" ] || fail "play did not move the picture on"

echo "== Small: 320x240, the controls folded away, and full screen"
in_page "$url" "$work/small.png" "$(cat tests/web/small_checks.js)" 60 \
    "the small page did not draw, or did not go to full screen" 320x240
awk -v a="$(value "['folded']")" -v b="$(value "['unfolded']")" -v c="$(value "['foldedAgain']")" \
    'BEGIN { exit !(a < 0.03 && b > 0.1 && c < 0.03) }' ||
    fail "the controls do not start folded away on a small page, or do not unfold and fold again"
[ "$(value "['expanded']")" = "['false', 'true']" ] || fail "the controls' button does not say whether they are shown"
[ "$(value "['fullscreenLabel']")" = "Leave full screen" ] || fail "the full-screen button does not offer to leave it"
stop_server

echo "== octet-stream WebAssembly, less motion, 1001x333 CSS pixels at a device scale of 1.5"
serve tests/web/plain_server.py out/web --isolated
in_page "${url}?check" "$work/still.png" "$(cat tests/web/still_checks.js)" 60 \
    "the page drew no frame or no hash from a server that sends WebAssembly as octet-stream" \
    1001x333@1.5 --reduced-motion
[ -z "$(value "['message']")" ] || fail "a message over a working page: $(value "['message']")"
got=$(value "['report']" | awk '/fixed frame hash/ { print $4 }')
[ "$got" = "$expected" ] || fail "the page's frame hash $got is not the native $expected"
[ "$(value "['frames']") $(value "['pause']")" = "1 Play" ] ||
    fail "asked for less motion, the page did not stay paused on its first frame with a play button"
value "['png']" | python3 -c "import base64, sys; sys.stdout.buffer.write(base64.b64decode(sys.stdin.read().split(',')[1]))" >"$work/canvas.png"
shown=$(identify -format %wx%h "$work/still.png") canvas=$(identify -format %wx%h "$work/canvas.png")
[ "$shown" = "$canvas" ] || fail "the canvas is $canvas pixels on a screen of $shown"
differ=$(compare -metric AE "$work/still.png" "$work/canvas.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "$differ of the screen's pixels differ from the canvas's: the picture was stretched"
stop_server

# cannot_start NAME URL PATTERN [OPTION...]: at 320x240, the page's one message matches PATTERN,
# stays the first one, is an alert, lies within the page and scrolls to its end, and the
# controls are gone.
cannot_start() {
    echo "== Cannot start: $1"
    in_page "$2" "$work/failure.png" "$(cat tests/web/failure_checks.js)" 30 "no message: $1" 320x240 "${@:4}"
    local text
    text=$(value "['text']")
    grep -qE "$3" <<<"$text" || fail "$1: the message does not match /$3/: $text"
    [ "$(value "['first']")" = "$text" ] || fail "$1: the first message was replaced: $(value "['first']")"
    [ "$(value "['role']") $(value "['inside']") $(value "['endShown']") $(value "['controlsShown']")" = "alert True True False" ] ||
        fail "$1: the message is no alert within the page whose end can be scrolled to, or the controls stay"
}
serve tests/web/plain_server.py out/web
cannot_start "no isolation headers" "$url" 'Cross-Origin-Embedder-Policy: require-corp'
stop_server
# Bound to every address, the server prints this computer's own, on which the page runs.
serve scripts/web-serve.py out/web --port 0 --quiet --bind 0.0.0.0
[[ "$url" == http://127.0.0.1:* ]] || fail "web-serve --bind 0.0.0.0 printed $url as the page's address"
grep -q "http://$(hostname):" "$work/server.txt" || fail "web-serve --bind 0.0.0.0 does not say how other computers reach it"
cannot_start "not a secure context" "${url/127.0.0.1/orvane.test}" '^Orvane cannot start: this page is not a secure context' \
    --map-host orvane.test
stop_server
cannot_start "opened as a file" "file://$PWD/out/web/index.html" 'Run make web-serve'
for missing in page.js orvane.js orvane.wasm orvane.worker.js; do
    mkdir -p "$work/$missing"
    cp out/web/* "$work/$missing/"
    rm "$work/$missing/$missing"
    serve scripts/web-serve.py "$work/$missing" --port 0 --quiet
    cannot_start "$missing missing" "$url" "^Orvane cannot start: $missing could not be loaded [(]HTTP 404 File not found[)][.]\$"
    stop_server
done
# A wasm file that came but is no program: a server's own page in its place, or a file cut short.
mkdir -p "$work/damaged"
cp out/web/* "$work/damaged/"
for damage in page cut; do
    if [ "$damage" = page ]; then
        echo '<!doctype html><title>Not here</title>' >"$work/damaged/orvane.wasm"
    else
        head -c 5000 out/web/orvane.wasm >"$work/damaged/orvane.wasm"
    fi
    serve scripts/web-serve.py "$work/damaged" --port 0 --quiet
    cannot_start "orvane.wasm damaged ($damage)" "$url" '^Orvane cannot start: orvane.wasm is damaged or is not the program'
    stop_server
done
echo "PASS"
