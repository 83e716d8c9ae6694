#!/bin/sh
# With no display server the game prints one line naming the missing
# display and --headless, and exits 1.
#   without_display.sh VELMORA
output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$1" 2>&1)
status=$?
echo "$output"
[ "$status" -eq 1 ] || { echo "exit status $status, not 1"; exit 1; }
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || { echo "not one line"; exit 1; }
case "$output" in
  *display*--headless*) ;;
  *) echo "the line names neither the display nor --headless"; exit 1 ;;
esac
