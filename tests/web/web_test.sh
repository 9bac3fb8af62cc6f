#!/usr/bin/env bash
# Orvane in a web page, as make web builds it and make web-serve serves it:
#  - the WebAssembly build draws the fixed scene's frames, under Node, with the native hashes;
#  - in headless Chromium, the served page draws lit moons into a canvas of the page's size in
#    device pixels (at a device pixel ratio of 2), and its check draws the same frame hash;
#  - the moon count and the sun follow the page's controls, and the page keeps them; the picture
#    follows the canvas's size;
#  - served without the cross-origin isolation headers, the page says what is missing.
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

scripts/build-web.sh orvane_web_frames >/dev/null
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
# in_page URL SCREENSHOT JAVASCRIPT SECONDS: the page's console and the script's value (in
# $work/page.txt), shown when the page fails the test.
in_page() {
    if ! tests/web/chromium_page.py "$1" "$2" "$3" "$4" 640x360@2 >"$work/page.txt" 2>&1; then
        cat "$work/page.txt" >&2
        fail "$5"
    fi
    cat "$work/page.txt"
}
value() { sed -n 's/^value: //p' "$work/page.txt" | python3 -c "import json, sys; print(json.loads(json.load(sys.stdin))$1)"; }

serve scripts/web-serve.py out/web --port 0 --quiet
echo "== The page at ${url}?check, 640x360 at a device pixel ratio of 2"
in_page "${url}?check" "$work/page.png" \
    "orvaneFramesShown >= 25 && /hash/.test(report.textContent) && JSON.stringify({report: report.textContent, canvas: [picture.width, picture.height]})" \
    60 "the page drew no frames or no hash within a minute"
[ "$(value "['canvas']")" = "[1280, 720]" ] || fail "the canvas is not the page's size in device pixels (1280x720)"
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
stop_server

echo "== Served without the isolation headers, the page says what is missing"
serve python3 -u -m http.server --bind 127.0.0.1 --directory out/web 0
url=${url/0.0.0.0/127.0.0.1}
in_page "$url" "$work/plain.png" \
    "!document.getElementById('message').hidden && document.getElementById('message').textContent" \
    30 "no message on a page that is not cross-origin isolated"
grep -q 'Cross-Origin-Embedder-Policy' "$work/page.txt" || fail "the message does not name the headers"
stop_server
echo "PASS"
