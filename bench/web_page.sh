#!/usr/bin/env bash
# What the web page costs: make web's page, served as make web-serve serves it, in headless
# Chromium (software drawing, as on a machine without a GPU) in a 1920x1080 window, its frames a
# second and every Chromium process's processor time over ten seconds, as a share of all the
# machine's processors; then the canvas made larger than the largest picture, its frames a
# second there, and the module's memory before, there, and after.
#   web_page.sh
set -u
cd "$(dirname "$0")/.."
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
scripts/web-serve.py out/web --port 0 --quiet >"$work/server.txt" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    url=$(grep -o 'http://[0-9.:]*/' "$work/server.txt") && break
    sleep 0.1
done

# The processor time, in clock ticks, of a process and all that descend from it.
tree_ticks() {
    local all=" $1 " grown=1
    while [ "$grown" = 1 ]; do
        grown=0
        while read -r pid ppid; do
            if [[ "$all" == *" $ppid "* && "$all" != *" $pid "* ]]; then
                all+="$pid "
                grown=1
            fi
        done < <(ps -e -o pid=,ppid=)
    done
    for pid in $all; do cat "/proc/$pid/stat" 2>/dev/null; done | awk '{ t += $14 + $15 } END { print t + 0 }'
}

tests/web/chromium_page.py "${url}?large" "$work/page.png" "$(cat bench/web_page.js)" 120 1920x1080 >"$work/page.txt" 2>&1 &
page=$!
pids+=($page)
sleep 7
t0=$(tree_ticks "$page") s0=$(date +%s.%N)
sleep 10
t1=$(tree_ticks "$page") s1=$(date +%s.%N)
wait "$page" || { cat "$work/page.txt"; echo "web page: the page did not go through its measures"; exit 1; }
sed -n 's/^value: //p' "$work/page.txt" | python3 -c '
import json, sys
r = json.loads(json.load(sys.stdin))
ticks, hz, wall, cpus = map(float, sys.argv[1:])
print(f"web page at 25 frames a second in a 1920x1080 window with 100 moons (headless Chromium, software drawing, 10 s): "
      f"{r['"'"'fps'"'"']:.1f} frames a second, {100 * ticks / hz / wall / cpus:.1f}% of the machine'"'"'s {cpus:.0f} processors "
      f"(every Chromium process); module memory {r['"'"'memory'"'"']:.0f} MB")
print(f"  canvas of 10000x10000 CSS pixels: a picture of {r['"'"'largeCanvas'"'"'][0]}x{r['"'"'largeCanvas'"'"'][1]}, stretched; "
      f"{r['"'"'largeFps'"'"']:.1f} frames a second; module memory {r['"'"'largeMemory'"'"']:.0f} MB, "
      f"and {r['"'"'afterMemory'"'"']:.0f} MB back at 1920x1080")
' "$((t1 - t0))" "$(getconf CLK_TCK)" "$(awk -v a="$s0" -v b="$s1" 'BEGIN { print b - a }')" "$(nproc)"
