#!/bin/sh
# One session at a real X window (run under xvfb-run): the game opens its window, the window is
# made wider than the picture (letterbox), a stroke is dragged across it with the mouse and
# released (a throw), the focus leaves it for two seconds and comes back, and Escape closes it. Usage: window-session.sh STARCUT DIR; the game's
# output goes to DIR/out.txt and DIR/err.txt, the window's last frame to DIR/window.png, and
# DIR/session.txt says what the session did.
set -u
starcut=$1
dir=$2
log="$dir/session.txt"
SDL_VIDEODRIVER=x11 "$starcut" --data-dir "$dir" play --windowed --level 0 --levels 100 \
    --screenshot "$dir/window.png" > "$dir/out.txt" 2> "$dir/err.txt" &
game=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Starcut$' | head -n 1)
if [ -z "$window" ]; then
    echo "no window" >> "$log"
    kill "$game" 2> /dev/null
    wait "$game"
    exit 1
fi
echo "window $window" >> "$log"
xdotool windowsize "$window" 700 600
sleep 3
# Across the enemy in the middle of the picture, left to right, and release.
xdotool mousemove --window "$window" 290 300 mousedown 1
for x in 305 320 335 350 365 380 395 410; do
    xdotool mousemove --window "$window" "$x" 300
    sleep 0.1
done
xdotool mouseup 1
sleep 2
# The focus goes to the root window for two seconds (X sends the focus events without a window
# manager), then comes back: the game pauses and goes on.
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool windowfocus "$(xdotool search --maxdepth 0 --name '' | head -n 1)"
sleep 2
xdotool windowfocus --sync "$window"
sleep 1
xdotool key --window "$window" Escape
# The game saves and quits; give it time, then stop it if it hangs.
for i in $(seq 1 100); do
    kill -0 "$game" 2> /dev/null || break
    sleep 0.1
done
if kill -0 "$game" 2> /dev/null; then
    echo "still running after Escape" >> "$log"
    kill "$game"
fi
wait "$game"
echo "exit $?" >> "$log"
