#!/bin/sh
# The whole road, then its run's recording through velmora-verify.
#   road.sh ROAD_TEST VERIFY DATA_DIR OUT
set -u
road="$1"; verify="$2"; data="$3"; out="$4"
rm -rf "$data"
mkdir -p "$data"
VELMORA_DATA_DIR="$data" "$road" --out "$out" || exit 1
recordings=$(find "$data" -name '*.vqxrun' | sort)
if [ -z "$recordings" ]; then
  echo "FAIL no run recording under $data"
  exit 1
fi
# shellcheck disable=SC2086
"$verify" $recordings || exit 1
echo "ok   the run's recording verifies"
