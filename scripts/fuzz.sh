#!/usr/bin/env bash
# Builds the document reader's fuzz target with clang's libFuzzer and runs it
# for a bounded time (default 30 s): bash scripts/fuzz.sh [SECONDS]
# The last lines show libFuzzer's count of inputs run ("#N DONE").
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
out=build-fuzz
mkdir -p "$out/corpus"
# Seeds: the first-run documents, a few damaged ones and deep ones around the
# nesting bound (64) and far past it, at the top and under a key.
printf '{"totalCoin":5,"gamePlayed":2}' > "$out/corpus/a.json"
printf '[{"level":3},{"level":0},{"level":0}]' > "$out/corpus/b.json"
printf '{"slotDate":"2026-01-02 03:04:05","currDate":1,"musicMute":2.5}' > "$out/corpus/c.json"
printf '{"buyChar1":2,"buyChar4":2,"buyScene3":1}' > "$out/corpus/d.json"
deep() {  # deep OPEN CLOSE DEPTH
  python3 -c 'import sys; o,c,n=sys.argv[1],sys.argv[2],int(sys.argv[3]); sys.stdout.write(o*n+"1"+c*n)' "$@"
}
deep '[' ']' 64 > "$out/corpus/deep-64.json"
deep '[' ']' 65 > "$out/corpus/deep-65.json"
deep '{"k":' '}' 64 > "$out/corpus/deep-objects-64.json"
deep '[' ']' 300000 > "$out/corpus/deep-300000.json"
{ printf '{"totalCoin":900,"extra":'; deep '{"k":' '}' 300000; printf '}'; } > "$out/corpus/deep-under-a-key.json"
{ printf '[{"level":12,"x":'; deep '[' ']' 200; printf '},{"level":0}]'; } > "$out/corpus/deep-level.json"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc -Isrc/engine/platform/desktop -DBINGLE_ASSET_DIR=\"assets\" tests/fuzz/documents_fuzz.cpp src/persistence/game_documents.cpp src/persistence/saved_state.cpp \
  src/persistence/balance_ledger.cpp src/persistence/progress_record.cpp src/persistence/progress_merge.cpp src/engine/files.cpp \
  src/engine/background.cpp src/engine/platform/desktop/background.cpp src/engine/device.cpp $(pkg-config --cflags --libs sdl2) -o "$out/documents_fuzz"
# Inputs up to 5 MB: past the nesting bound and past the 4 MB size cap.
"$out/documents_fuzz" -max_total_time="$seconds" -rss_limit_mb=4096 -max_len=5242880 \
  -print_final_stats=1 "$out/corpus" 2>&1 | grep -E "DONE|stat::number_of_executed_units|ERROR|SUMMARY|crash|==" | tail -n 8
