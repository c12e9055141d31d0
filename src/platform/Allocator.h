#pragma once
// Allocator settings for a program that makes and drops many large frame bodies: frames of
// a few hundred kilobytes come from the heap instead of fresh mappings, and freed memory is
// kept for the next frames rather than handed back and faulted in again page by page.
namespace gc {
void tuneAllocatorForFrames();
}
