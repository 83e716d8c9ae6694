#!/bin/sh
# The game's developer options, as a person starts them: --help names them,
# and in the window -velmora-style-guide opens the style guide while
# -velmora-record writes its first frames and the sound; headless, both
# are refused.
#   dev_options.sh VELMORA DATA_DIR OUT
set -u
game="$1"; data="$2"; out="$3"
rm -rf "$data"
mkdir -p "$data"
fail() { echo "FAIL $1"; exit 1; }
help=$("$game" --help) || fail "--help exits $?"
for option in -velmora-style-guide -velmora-record; do
  echo "$help" | grep -q -- "$option" || fail "--help does not name $option"
done
echo "ok   --help names -velmora-style-guide and -velmora-record"
for option in -velmora-style-guide "-velmora-record $data/x 3"; do
  # shellcheck disable=SC2086
  "$game" --headless --frames 1 $option >/dev/null 2>&1
  [ $? -eq 2 ] || fail "--headless with $option is not refused"
done
echo "ok   headless, both are refused"
frames="$data/frames"
VELMORA_DATA_DIR="$data" "$game" -velmora-style-guide -velmora-record "$frames" 8 &
pid=$!
i=0
while [ ! -f "$frames/audio.wav" ] && [ $i -lt 300 ]; do
  sleep 0.1
  i=$((i + 1))
done
sleep 0.3
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "velmora exited with $status"
for n in 0000 0001 0002 0003 0004 0005 0006 0007; do
  [ -s "$frames/$n.png" ] || fail "no $n.png"
done
[ ! -e "$frames/0008.png" ] || fail "more than 8 frames recorded"
[ "$(head -c 4 "$frames/audio.wav")" = "RIFF" ] || fail "audio.wav is not a RIFF file"
# A style guide page is a picture of many colours, never a blank frame.
size=$(wc -c <"$frames/0007.png")
[ "$size" -gt 20000 ] || fail "0007.png holds only $size bytes"
cp "$frames/0007.png" "$out/dev-style-guide-recorded.png"
echo "ok   the style guide's first 8 frames and audio.wav are recorded"
