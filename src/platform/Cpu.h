#pragma once
// What the processor offers beyond the x86-64 baseline, asked once. Byte loops that have
// wider forms (compiled for those instructions alone) choose them by this; elsewhere these
// are false.
namespace gc::cpu {

bool ssse3();
// AVX-512 F and BW: byte compares into masks, byte blends.
bool avx512bw();
// AVX-512 F, BW and VBMI: byte permutes across 64 bytes.
bool avx512vbmi();

} // namespace gc::cpu
