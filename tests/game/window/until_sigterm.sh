#!/bin/sh
# Starts the game with --wav, lets it play a few seconds, sends it SIGTERM
# and asks for exit status 0, a written profile and the sound the device
# pulled in the file (4 s at least of the 6 played, at 384,000 bytes a
# second, after the 44 of the header).
#   until_sigterm.sh VELMORA DATA_DIR
set -u
rm -rf "$2"
mkdir -p "$2"
"$1" --wav "$2/velmora.wav" &
game=$!
sleep 6
kill -TERM "$game"
wait "$game"
status=$?
if [ "$status" -ne 0 ]; then
  echo "velmora exited with $status"
  exit 1
fi
if [ ! -s "$2/profile.json" ]; then
  echo "no profile.json in $2"
  exit 1
fi
bytes=$(wc -c < "$2/velmora.wav" 2>/dev/null || echo 0)
if [ "$bytes" -lt $((44 + 4 * 384000)) ]; then
  echo "velmora.wav holds $bytes bytes, less than 4 s of sound"
  exit 1
fi
echo "velmora exited 0 with profile.json and $bytes bytes of velmora.wav written"
