// orvik_bench, the Google Benchmark suite: bench_blit, bench_canvas, bench_core, bench_cursor,
// bench_filters, bench_gif, bench_ico_write and bench_paint; each file's head says what it
// compares. Run it where Qt can start (QT_QPA_PLATFORM=offscreen without a display).
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
