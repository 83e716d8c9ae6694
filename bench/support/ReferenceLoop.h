#pragma once
// A plain native loop timed by the benchmark itself, so that its figures can
// be read as multiples of it and compared between machines: the 128-bit
// multiply `velmora_bench_sim` times beside the fixed-point one
// (BM_Int64Multiply128), 2^20 products with their operands hidden from the
// optimiser, on the thread's CPU clock. The least of several passes is kept,
// as load on a shared machine only ever adds.
namespace bench {

// CPU milliseconds of one reference loop (about 1 ms on a current desktop
// core). Measured on the first call, then remembered.
double ReferenceMs();

}  // namespace bench
