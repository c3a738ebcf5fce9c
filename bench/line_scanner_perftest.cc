// SPDX-License-Identifier: MIT
// How fast one line is turned into names, for the lines a source is made of.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "scan/line_scanner.h"
#include "vocab/reserved_words.h"

// Copies `text` back into the writable buffer on every iteration, so each scan starts from the
// same bytes whatever scan_line does to them; `names` is shared by all iterations and never
// cleared.
static void scan_repeatedly(benchmark::State& state, const char* text) {
    name_set names;
    char line[16384];
    // Counts the NUL so the copy ends the line; the text and its NUL must fit the 16384-byte
    // buffer.
    const std::size_t size = std::strlen(text) + 1;
    for (auto _ : state) {
        std::memcpy(line, text, size);
        benchmark::DoNotOptimize(scan_line(line, names));
    }
    // Throughput counts only the text, so the NUL is taken off each scan's size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (size - 1)));
}

static void BM_statement(benchmark::State& state) {
    scan_repeatedly(state, "001300     MOVE WS-COUNT TO WS-TOTAL-AMOUNT OF WS-RECORD.                PROG0001\n");
}
BENCHMARK(BM_statement);

static void BM_data_description(benchmark::State& state) {
    scan_repeatedly(state, "000700     05  WS-AMOUNT         PIC S9(7)V99 COMP-3 VALUE ZERO.\n");
}
BENCHMARK(BM_data_description);

static void BM_literal(benchmark::State& state) {
    scan_repeatedly(state, "           DISPLAY 'ORDER ''PAID'': ' WS-ORDER-ID \" AT \" WS-TIME\n");
}
BENCHMARK(BM_literal);

static void BM_comment(benchmark::State& state) {
    scan_repeatedly(state, "001200*    Totals are kept in WS-TOTAL, see below.                      PROG0001\n");
}
BENCHMARK(BM_comment);

static void BM_reserved_word(benchmark::State& state) {
    const char* words[] = {"MOVE", "WS-TOTAL", "PERFORM", "END-PERFORM", "X", "NUMBER-OF-CALL-PARAMETERS"};
    std::size_t i = 0;
    // Cycles through the six words with i % 6, mixing reserved words and names; the 6 must match
    // the array's length.
    for (auto _ : state) benchmark::DoNotOptimize(is_reserved_word(words[i++ % 6]));
}
BENCHMARK(BM_reserved_word);

BENCHMARK_MAIN();
