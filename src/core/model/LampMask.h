#pragma once
// The lamp mask (which grid cells are wired to a lamp) and mini mode's move of a 24-bit frame
// between its full body and its lamp buffer.
//
// The mask has rows x cols bytes in top-down order (index = row x cols + column, row 0 = the
// top row of the picture): 1 where some port of some controller of g_ctrlData (ports 0 ..
// port count - 1) lists the cell, 0 elsewhere; cell codes outside the grid are skipped.
// CGlowcastApp::m_lampMask holds the mask of the current matrix, m_otherLampMask that of one
// other size; they are built when first needed and discarded when the wiring or the matrix
// changes. A mask once built never changes: a frame compacted through it keeps it
// (CFrameData::LampsMask), so that its lamp buffer expands to the same cells after the wiring
// changed or another set was selected.
//
// The lamp buffer of a frame holds 3 bytes (B, G, R) per marked cell, in stored-body order:
// stored row 0 (the bottom row, mask row rows - 1) first, each row from left to right.
#include "core/model/FrameData.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The lamp count of the wiring: the sum, over all controllers and their ports 0 .. port
// count - 1, of the port-list lengths. Lamp buffers made by the constructors have this many
// entries.
std::size_t TotalLampCount();

// A mask of rows x cols for the current wiring (empty for a size below 1).
std::vector<std::uint8_t> BuildLampMask(int rows, int cols);
// The mask of the current matrix (CGlowcastApp::m_rows x m_cols) in CGlowcastApp::m_lampMask,
// built when missing or made for another size.
const std::vector<std::uint8_t>& GetLampMask();
// The same mask, shared.
LampMaskPtr GetSharedLampMask();
// The mask of rows x cols for the current wiring, shared: the matrix's (GetSharedLampMask)
// for the matrix size, else the one kept for the last other size asked for
// (CGlowcastApp::m_otherLampMask, made anew when another size is asked for), so that the
// frames of one other size compacted one after the other share one mask.
LampMaskPtr LampMaskOfSize(int rows, int cols);
// The mask the lamp buffer of a compacted frame goes through: the frame's own (LampsMask)
// when it has one of its size, else LampMaskOfSize of its size. A picture made from the
// frame stands while this mask (the same object) and the frame's Revision() stay the same.
LampMaskPtr LampMaskOf(const CFrameData& frame);
// Frees CGlowcastApp::m_lampMask and the mask of another size; the next use builds them anew
// (frames keep the masks they hold).
void DiscardLampMask();
// The number of marked cells of a mask.
std::size_t CountLamps(std::span<const std::uint8_t> mask);

// Gives frame index of g_pFrames a body again when it has none: wired cells take the lamp
// buffer's colours in order (as far as the buffer reaches), every other pixel the background
// colour CGlowcastApp::m_bgColor. The lamp buffer is kept. False for an index outside the
// list (or no list).
bool ExpandFrame(int index);
// The same for any frame, through the frame's own mask (LampsMask) or, without one, the
// mask of its size for the current wiring.
void ExpandFrame(CFrameData& frame);
// Copies the wired pixels of the frame's body into its lamp buffer, which is resized to the
// lamp count of the current wiring's mask of its size; the frame keeps that mask. A frame
// without a body is left as it is. Then, when release is not null, release keeps the colours
// of its wired pixels the same way and its body is freed.
void CompactFrame(CFrameData* frame, CFrameData* release);

// The picture of a frame into body (BodyBytes() of the frame, its stride): a copy of the
// frame's body, or for a compacted frame its lamp buffer through the frame's own mask, with
// the background colour elsewhere. Padding bytes are zero. mask: for a frame without a mask
// of its own, the mask of the frame's size; empty takes the mask of its size for the current
// wiring. False when body is too short.
bool ExpandFrameInto(const CFrameData& frame, std::span<std::uint8_t> body, std::span<const std::uint8_t> mask = {});
