#!/usr/bin/env bash
# Builds the router with libFuzzer and AddressSanitizer (Debian's clang) and runs it for a
# bounded time from a small seed corpus of real addresses.
# Usage: CLANGXX SOURCE_DIR GENERATED_DIR WORK_DIR
set -euo pipefail
clangxx=$1 source_dir=$2 generated_dir=$3 work_dir=$4
mkdir -p "$work_dir/corpus"
"$clangxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$source_dir/src/services/logic" -I"$source_dir/src/platform/logic" -I"$generated_dir" \
    "$source_dir/tests/fuzz/route_new_window_fuzzer.cpp" \
    "$source_dir/src/services/logic/route_new_window.cpp" \
    "$source_dir/src/services/logic/service_table.cpp" \
    -o "$work_dir/route_new_window_fuzzer"
seed=0
while read -r address; do
    printf '%s' "$address" | iconv -f UTF-8 -t UTF-16LE >"$work_dir/corpus/seed-$seed"
    seed=$((seed + 1))
done <<ADDRESSES
http://mail.google.com/mail?hl=zh-CN
http://www.google.com/calendar/render
http://www.google.com/reader/view/?tab=cy
http://translate.google.com/translate_t
http://www.rememberthemilk.com
https://mail.google.com/
ADDRESSES
"$work_dir/route_new_window_fuzzer" -max_total_time="${FUZZ_SECONDS:-30}" -max_len=4096 -seed=1 \
    "$work_dir/corpus"
