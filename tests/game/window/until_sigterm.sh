#!/bin/sh
# Starts the game, lets it play a few seconds, sends it SIGTERM and asks
# for exit status 0 and a written profile.
#   until_sigterm.sh VELMORA DATA_DIR
set -u
rm -rf "$2"
mkdir -p "$2"
"$1" &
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
echo "velmora exited 0 with profile.json written"
