#!/usr/bin/env bash
# Builds the document reader's fuzz target with clang's libFuzzer and runs it
# for a bounded time (default 30 s): bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
out=build-fuzz
mkdir -p "$out/corpus"
# Seeds: the first-run documents and a few damaged ones.
printf '{"totalCoin":5,"gamePlayed":2}' > "$out/corpus/a.json"
printf '[{"level":3},{"level":0},{"level":0}]' > "$out/corpus/b.json"
printf '{"slotDate":"2026-01-02 03:04:05","currDate":1,"musicMute":2.5}' > "$out/corpus/c.json"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc -DBINGLE_ASSET_DIR=\"assets\" tests/fuzz/documents_fuzz.cpp src/persistence/gameData.cpp src/engine/files.cpp \
  src/engine/device.cpp $(pkg-config --cflags --libs sdl2) -o "$out/documents_fuzz"
"$out/documents_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 "$out/corpus" \
  2>&1 | tail -n 5
