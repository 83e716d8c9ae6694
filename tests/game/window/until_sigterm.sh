#!/bin/sh
# Starts the game with --wav, lets it play until the file holds 6 s of sound
# (the game drains what the device pulled into it every frame), sends it
# SIGTERM and asks for exit status 0, a written profile and at least those 6 s
# in the file (384,000 bytes a second, after the 44 of the header). A loaded
# machine may take long to start the game: the wait is bounded at 120 s.
#   until_sigterm.sh VELMORA DATA_DIR
set -u
rm -rf "$2"
mkdir -p "$2"
"$1" --wav "$2/velmora.wav" &
game=$!
want=$((44 + 6 * 384000))
waited=0
while [ "$(wc -c < "$2/velmora.wav" 2>/dev/null || echo 0)" -lt "$want" ]; do
  if [ "$waited" -ge 1200 ] || ! kill -0 "$game" 2>/dev/null; then
    echo "velmora played less than 6 s of sound in 120 s"
    kill -TERM "$game" 2>/dev/null
    wait "$game"
    exit 1
  fi
  sleep 0.1
  waited=$((waited + 1))
done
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
bytes=$(wc -c < "$2/velmora.wav")
if [ "$bytes" -lt "$want" ]; then
  echo "velmora.wav holds $bytes bytes, less than 6 s of sound"
  exit 1
fi
echo "velmora exited 0 with profile.json and $bytes bytes of velmora.wav written"
