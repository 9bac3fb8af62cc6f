#!/usr/bin/env bash
# The saver on a headless sway, as an ordinary user: started by swayidle, it covers every output
# (outputs added while it runs, at scale 2 and at scale 1.5, in their own pixels) with lit moons
# that change and the sun's marker, over the desktop and its bar; a key, a button, the pointer,
# a locker, SIGTERM and SIGINT end it within a second; it sleeps while the compositor asks for no
# frames; a compositor that goes takes it down with one line. Then the settings dialog on Qt's
# Wayland platform, which draws nothing on a hidden workspace, and the preview in a window of its
# own.
#   sway_test.sh ORVANE VIRTUAL_POINTER
set -u
source "$(dirname "$0")/../lib/window_checks.sh"
source "$(dirname "$0")/wayland_lib.sh"
begin_wayland_test
orvane=$(install_program "$1")
pointer=$(install_program "$2")

saver_env=() # what start_saver adds to the environment
green='#00FF00' # the desktop and its bar: any of it that shows is a fault
cat >"$work/sway.conf" <<END
xwayland disable
output HEADLESS-1 resolution 800x600 bg $green solid_color
bar {
    position top
    status_command while echo desktop; do sleep 1; done
    colors {
        background $green
    }
}
END
check "sway starts headless as user $user_uid" start_headless_sway "$work/sway.conf"

shot() { as_user grim "$@" "$home/shot.png" && cp "$home/shot.png" "$work/shot.png"; }
green_pixels() {
    convert "$work/shot.png" -fill black +opaque "$green" -fill white -opaque "$green" \
        -format '%[fx:round(mean*w*h)]' info:
}
# The rows of the yellow pixels of the last screenshot, as "FIRST LAST", or "" when none.
yellow_rows() {
    convert "$work/shot.png" -fill black +opaque '#FFFF00' -fill white -opaque '#FFFF00' \
        -format '%@' info: 2>/dev/null | awk -F'[x+]' '$1 > 0 { print $4, $4 + $2 - 1 }'
}
start_saver() { # arguments for orvane; its process is $saver
    start_as_user env "${saver_env[@]}" "$orvane" "$@" >>"$work/logs/orvane.log" 2>&1
    saver=$!
    pids+=($saver)
    sleep 1.5
}
sleep 1
shot
check "the desktop shows before the saver: its background and bar ($(green_pixels) green pixels)" \
    test "$(green_pixels)" -gt 100000

echo "-- swayidle -w timeout 1 'orvane /s'"
start_as_user swayidle -w timeout 1 "$orvane /s" >"$work/logs/swayidle.log" 2>&1
swayidle=$!
pids+=($swayidle)
pid=$(program_pid "$orvane")
check "swayidle starts the saver after a second idle" test -n "$pid"
sleep 1.5
shot
cp "$work/shot.png" "$work/first.png"
share=$(lit_share_of "$work/shot.png")
check "it shows lit moons (lit share $share)" more_than "$share" 0.01
check "  over the whole desktop and its bar ($(green_pixels) green pixels)" test "$(green_pixels)" = 0
sleep 1
shot
changed=$(compare -metric AE "$work/first.png" "$work/shot.png" null: 2>&1)
check "  that change between screenshots ($changed pixels)" test "${changed%% *}" -gt 1000
kill "$swayidle"
kill "$pid"
gone_within "$pid" 1

echo "-- the sun's marker, with one moon; -wayland where an X display is named too"
saver_env=(DISPLAY=:99) # XWayland's, say: -wayland still draws on the compositor
start_saver -wayland -moons 1 -sun
rows=""
for _ in 1 2 3 4 5; do
    shot
    rows=$(yellow_rows)
    [ -n "$rows" ] && break
    sleep 0.7
done
check "yellow marker pixels on the middle row of 600, 299 to 301 (rows: ${rows:-none})" \
    test -n "$rows" -a "${rows% *}" -ge 299 -a "${rows#* }" -le 301
kill "$saver"
start_saver -wayland -moons 1 -no-sun
sleep 1
found=0
for _ in 1 2 3; do shot; [ -n "$(yellow_rows)" ] && found=1; sleep 0.5; done
check "  none with -no-sun" test "$found" = 0
kill "$saver"

saver_env=()

echo "-- outputs: added while it runs, at scale 2 and at scale 1.5"
saver_env=(WAYLAND_DEBUG=1) # the protocol's trace: the buffers that the compositor is given
start_saver /s
saver_env=()
as_user swaymsg create_output >/dev/null
as_user swaymsg output HEADLESS-2 resolution 640x480 scale 2 position 800 0 \
    bg "$green" solid_color >/dev/null
as_user swaymsg create_output >/dev/null
as_user swaymsg output HEADLESS-3 resolution 960x720 scale 1.5 position 1120 0 \
    bg "$green" solid_color >/dev/null
sleep 2
for output in HEADLESS-1 HEADLESS-2 HEADLESS-3; do
    shot -o "$output"
    cp "$work/shot.png" "$work/$output.png"
    share=$(lit_share_of "$work/shot.png")
    check "$output is covered ($(green_pixels) green pixels) and lit (share $share)" \
        bash -c "test $(green_pixels) = 0 && awk 'BEGIN { exit !($share > 0.01) }'"
done
size=$(identify -format '%wx%h' "$work/HEADLESS-2.png")
# A picture drawn at half the size and stretched would have its columns in equal pairs.
convert "$work/HEADLESS-2.png" -sample 50%x100% -sample 200%x100% "$work/pairs.png"
unpaired=$(compare -metric AE "$work/HEADLESS-2.png" "$work/pairs.png" null: 2>&1)
check "  the scale-2 output ($size) is drawn in its own pixels: $unpaired pixels differ from their column pair" \
    bash -c "test '$size' = 640x480 && test ${unpaired%% *} -gt 2000"
# Sway 1.7 tells a scale of 1.5 as 2: a buffer of twice the logical 640x480 would be shrunk.
# The buffers and viewports, as the protocol's trace shows them sent:
buffer=$(grep -o 'create_buffer(new id wl_buffer@[0-9]*, [0-9]*, [0-9]*, [0-9]*' \
    "$work/logs/orvane.log" | awk -F', ' '{ print $3 "x" $4 }' | sort -u | tr '\n' ' ')
viewport=$(grep -o 'set_destination([0-9-]*, [0-9-]*)' "$work/logs/orvane.log" | sort -u |
    tr '\n' ' ')
check "  the scale-1.5 output (960x720) gets buffers of its own pixels (buffers: $buffer; $viewport)" \
    bash -c "grep -qw 960x720 <<<'$buffer' && ! grep -qw 1280x960 <<<'$buffer' &&
        grep -qF 'set_destination(640, 480)' <<<'$viewport'"
kill "$saver"
gone_within "$saver" 1
: >"$work/logs/orvane.log" # the trace is long, and says nothing of what follows
as_user swaymsg output HEADLESS-2 disable >/dev/null
as_user swaymsg output HEADLESS-3 disable >/dev/null

echo "-- what ends it"
start_saver /s
# wtype's keyboard exists only while it runs: one that types nothing comes and goes, and the
# key of the next must still reach the saver (a keyboard unplugged and plugged in again).
as_user wtype "" 2>/dev/null || true
sleep 0.5
start=$(date +%s%N)
as_user wtype -s 200 x
gone_within "$saver" 2
check "a key (wtype) ends it, from a keyboard that came back: gone ${gone_ms} ms after the key" \
    bash -c "! kill -0 $saver 2>/dev/null && test $gone_ms -lt 1000"

start_as_user "$pointer" >"$work/pointer.out" 2>"$work/logs/virtual_pointer.log"
pids+=($!)
for _ in $(seq 50); do grep -q ready "$work/pointer.out" 2>/dev/null && break; sleep 0.1; done
start_saver /s
for _ in $(seq 12); do # a mouse's noise: a pixel away from where it rests and back
    as_user swaymsg seat - cursor move 1 0 >/dev/null
    as_user swaymsg -- seat - cursor move -1 0 >/dev/null
done
sleep 0.5
check "twenty-four moves of a pixel leave it running" running "$saver"
for _ in $(seq 11); do as_user swaymsg seat - cursor move 3 2 >/dev/null; done
sleep 0.5
check "eleven pointer moves leave it running" running "$saver"
as_user swaymsg seat - cursor move 3 2 >/dev/null
gone_within "$saver" 2
check "  the twelfth ends it within a second (${gone_ms} ms)" \
    bash -c "! kill -0 $saver 2>/dev/null && test $gone_ms -lt 1000"
start_saver /s
as_user swaymsg seat - cursor press button1 >/dev/null
gone_within "$saver" 2
as_user swaymsg seat - cursor release button1 >/dev/null
check "a button ends it within a second (${gone_ms} ms)" \
    bash -c "! kill -0 $saver 2>/dev/null && test $gone_ms -lt 1000"

for signal in TERM INT; do
    start_saver /s
    kill -"$signal" "$saver"
    gone_within "$saver" 2
    wait "$saver"
    status=$?
    check "SIG$signal ends it within a second (${gone_ms} ms), exit status $status" \
        bash -c "test $gone_ms -lt 1000 && test $status = 0"
done

echo "-- a locker over it"
# Sway 1.7 has no ext-session-lock: swaylock takes the input with an input inhibitor and puts
# its surface on the overlay layer, where the saver's is. The saver must give way at once.
start_as_user wtype -s 6000 "" # a keyboard for a while: the seat has none of its own
keyboard=$!
pids+=($keyboard)
as_user swaymsg seat - cursor set 400 300 >/dev/null # on HEADLESS-1, which the test shoots
start_saver /s
as_user swaymsg seat - cursor move 1 0 >/dev/null # the pointer over the saver, as a user's is
as_user swaymsg -- seat - cursor move -1 0 >/dev/null
start_as_user swaylock -c 0000ff >"$work/logs/swaylock.log" 2>&1
locker=$!
pids+=($locker)
gone_within "$saver" 2
check "swaylock ends it within a second (${gone_ms} ms)" \
    bash -c "! kill -0 $saver 2>/dev/null && test $gone_ms -lt 1000"
sleep 0.5
shot -o HEADLESS-1
blue=$(convert "$work/shot.png" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' \
    -format '%[fx:mean]' info:)
check "  and swaylock stays up, its colour on the screen (share $blue)" \
    bash -c "kill -0 $locker 2>/dev/null && awk 'BEGIN { exit !($blue > 0.95) }'"
kill "$locker" "$keyboard" 2>/dev/null
gone_within "$locker" 1

echo "-- no frames that nobody asks for"
start_saver /s
measure_3s "$saver"
check "drawing: $ticks ticks of processor time in 3 s" test "$ticks" -ge 5
as_user swaymsg "output * dpms off" >/dev/null
sleep 0.5
if as_user swaymsg -t get_outputs | grep -q '"dpms": false'; then
    sleep 0.5
    measure_3s "$saver"
    check "outputs powered off: $ticks ticks and $wakeups wake-ups in 3 s" \
        bash -c "test $ticks -le 3 && test $wakeups -le 10"
    as_user swaymsg "output * dpms on" >/dev/null
    sleep 1
    measure_3s "$saver"
    check "  powered on, it draws again: $ticks ticks in 3 s" test "$ticks" -ge 5
else
    echo "note: this sway's headless outputs cannot be powered off (wlroots' headless backend" \
        "refuses it); a compositor that stops is what stops the frame callbacks instead"
fi
# A stopped compositor sends no frame callbacks: the saver must draw nothing and sleep.
kill -STOP "$sway"
sleep 0.5
measure_3s "$saver"
kill -CONT "$sway"
check "no frame callbacks (the compositor stopped): $ticks ticks and $wakeups wake-ups in 3 s" \
    bash -c "test $ticks -le 1 && test $wakeups -le 3"
sleep 1
measure_3s "$saver"
check "  callbacks again: it draws again ($ticks ticks in 3 s)" test "$ticks" -ge 5
kill "$saver" # the dialog must not be under it
gone_within "$saver" 1

echo "-- the settings dialog on Qt's Wayland platform"
as_user swaymsg focus output HEADLESS-1 >/dev/null # where the screenshots are taken
# With the protocol's trace: its commits are the frames that reach the compositor.
start_as_user env QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$orvane" >"$work/logs/dialog.log" 2>&1
dialog=$!
pids+=($dialog)
opened=0
for _ in $(seq 50); do
    as_user swaymsg -t get_tree | grep -q '"app_id": "orvane"' && { opened=1; break; }
    sleep 0.2
done
check "it opens as a window of its own" test "$opened" = 1
sleep 1.5
shot -o HEADLESS-1
cp "$work/shot.png" "$work/dialog1.png"
sleep 0.5
shot -o HEADLESS-1
changed=$(compare -metric AE "$work/dialog1.png" "$work/shot.png" null: 2>&1)
share=$(lit_share_of "$work/shot.png")
check "  its preview draws moons that change ($changed pixels between screenshots)" \
    test "${changed%% *}" -gt 200
# The picture must hide the desktop behind the dialog: Qt's Wayland windows keep the picture's
# unused top byte as alpha, and a picture taken as transparent adds the desktop's green to every
# moon. Pixels of full green that are neither the desktop's own green nor white count.
full_green=$(convert "$work/shot.png" -channel G -separate +channel -threshold 99.99% \
    -format '%[fx:round(mean*w*h)]' info:)
white=$(convert "$work/shot.png" -fill black +opaque white -fill white -opaque white \
    -format '%[fx:round(mean*w*h)]' info:)
tinted=$((full_green - $(green_pixels) - white))
check "  and hides the desktop behind it ($tinted pixels of moons tinted full green)" \
    test "$tinted" -lt 2000
commits() { grep -c -- '-> wl_surface@[0-9]*\.commit()' "$work/logs/dialog.log"; }
# On the dialog's output (the outputs added above stay: this sway cannot disable them).
as_user swaymsg workspace hidden output HEADLESS-1 >/dev/null
as_user swaymsg '[app_id=orvane] move container to workspace hidden' >/dev/null
sleep 1
before=$(commits)
measure_3s "$dialog"
hidden=$(($(commits) - before))
check "  on a hidden workspace it draws nothing: $hidden commits, $ticks ticks and $wakeups wake-ups in 3 s" \
    bash -c "test $hidden -le 1 && test $ticks -le 1 && test $wakeups -le 10"
as_user swaymsg workspace hidden >/dev/null
sleep 0.5
before=$(commits)
sleep 2
shown=$(($(commits) - before))
check "  shown again, it draws again ($shown commits in 2 s)" test "$shown" -ge 20
# A seat without devices gets a keyboard only while wtype runs, and the first key of a new
# keyboard is now and then lost on its way to a Qt window: up to three tries, each counted.
for tries in 1 2 3; do
    as_user wtype -s 300 -k Return
    gone_within "$dialog" 2 && break
done
echo "     (Enter typed $tries times)"
settings=$home/.config/orvane/Orvane.ini
check "  Enter (OK) closes it and saves the settings ($(od -An -tx1 "$settings" 2>/dev/null))" \
    bash -c "! kill -0 $dialog 2>/dev/null && test \"\$(od -An -tx1 '$settings' | tr -d ' ')\" = 6400000001"

echo "-- a compositor that goes"
start_saver /s
: >"$work/logs/orvane.log"
kill "$sway"
gone_within "$saver" 2
check "it ends within a second of the compositor (${gone_ms} ms)" \
    bash -c "! kill -0 $saver 2>/dev/null && test $gone_ms -lt 1000"
lines=$(wc -l <"$work/logs/orvane.log")
check "  saying so in one line ($(head -c 200 "$work/logs/orvane.log"))" test "$lines" = 1

[ "$failures" -eq 0 ]
