#pragma once
// Frame undo and redo: a short history (three undo and three redo steps) of the changes to
// the frame list of the selected frame set. Model code, no widget: the frame view owns one
// FrameHistory and adds the repaint and the frame bar around it; the generators record
// their runs through it and keep the two lists of a set in step with the W/Y helpers below.
//
// Kinds of step (what the operation did; the step records what it needs to go back):
//   0 inserted `count` new frames at `start`                      holds nothing
//   1 deleted frames start .. start + count - 1                     holds copies of them
//   2 rewrote frames start .. start + count - 1 in place, possibly
//     appending where the list ends                                holds copies of those that existed
//   4 followed each of the n frames from `start` by m copies of it  holds nothing
//   5 removed, within the n frames from `start`, one frame after
//     every m kept frames (start + m, start + 2m + 1, ...)          holds copies of those frames
//
// Kinds 0, 1 and 2 are one symmetric "replace" step: playing it (either way) takes `pending`
// frames out of the list at `start` and puts the frames it holds back in their place; the
// frames taken out become the frames it holds. So an operation that made fewer frames than
// it announced still undoes and redoes exactly what it did (AmendTop fixes the count).
// Undo and Redo move frame objects between the list and the step; only the redo of a repeat
// makes new copies.
//
// In W/Y mode (CGlowcastApp::m_useWY or m_useW) the 5-channel list of the set is kept index
// for index beside the 24-bit list: every action is mirrored on it, a missing twin is built
// from its 24-bit frame (CopyFrameToWY over CGlowcastApp::m_bgColorWY), and a short
// 5-channel list is first filled up from the 24-bit frames.
//
// Recording a rewrite marks the frames it covers as written (CFrameData::MarkWritten), in any
// mode and also when the step is refused: an operation that writes only the 24-bit frames
// leaves their twins stale, and whoever reads a twin later rebuilds it (RefreshTwinWY).
// The copies a step holds keep the in-step relation of the frames they were made from.
//
// The history belongs to the list it was recorded on. A step it cannot replay safely (the
// selected set changed, the list is shorter than the step says) empties the history instead
// of being played. Memory: a step of kinds 0, 1, 2 or 5 covers at most 40,000,000 cells
// (120 MB of 24-bit pixels); up to six steps can be held.
#include "core/model/FrameManager.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct FrameUndoStep {
    enum Kind : std::uint8_t { Insert = 0, Delete = 1, Rewrite = 2, Repeat = 4, Thin = 5 };

    std::uint8_t kind = Insert;
    // 0-based index of the first frame concerned.
    std::int32_t start = 0;
    // Kinds 0..2: the number of frames concerned. Kinds 4 and 5: the length n of the range.
    std::int32_t count = 0;
    // Kinds 4 and 5: m, the repeat count (4) or the interval (5), 1..255.
    std::int32_t interval = 0;
    // The 24-bit frames the step holds, in list order.
    std::vector<std::unique_ptr<CFrameData>> frames;
    // Their 5-channel twins, index for index with frames (empty, or entries null, where the
    // step holds no twin).
    std::vector<std::unique_ptr<CFrameDataWY>> framesWY;
    // Kinds 0..2: how many frames of the list at start the next play takes out. Set by the
    // history when the step is pushed; callers leave it.
    std::int32_t pending = 0;
};

// The lists a step is recorded on and played back on, and the size of their frames.
struct FrameTarget {
    CFrameList* frames = nullptr;
    // The 5-channel list, only in W/Y mode (null otherwise: nothing is mirrored).
    CFrameListWY* framesWY = nullptr;
    int width = 0;
    int height = 0;
};

// W/Y mode: the 5-channel list is kept beside the 24-bit list.
bool IsWYMode();
// The 5-channel twin of a 24-bit frame: the background CGlowcastApp::m_bgColorWY with the
// frame's colours copied in (CopyFrameToWY).
std::unique_ptr<CFrameDataWY> MakeTwinWY(const CFrameData& frame);
// Fills a short 5-channel list of the target up to the length of its 24-bit list with twins,
// so that both are index for index (nothing without a 5-channel list).
void AlignFramesWY(const FrameTarget& t);
// Rebuilds a twin that is not in step with its 24-bit frame: the background
// CGlowcastApp::m_bgColorWY with the frame's colours copied in. False when it was in step
// already (or the two differ in size, which no list of a set holds).
bool RefreshTwinWY(const CFrameData& frame, CFrameDataWY& twin);
// RefreshTwinWY over every index the two lists of the target share.
void RefreshFramesWY(const FrameTarget& t);
// The selected set's lists and size from the globals (g_pFrames; in W/Y mode the set's
// 5-channel list, made from the 24-bit frames when it has none).
FrameTarget CurrentFrameTarget();

class FrameHistory {
public:
    static constexpr int kDepth = 3;
    static constexpr long long kCellLimit = 40'000'000;

    FrameHistory() = default;
    FrameHistory(const FrameHistory&) = delete;
    FrameHistory& operator=(const FrameHistory&) = delete;

    // Called whenever the frames change through the history (the document's modified flag):
    // a step is pushed, a step is refused and the operation goes on without one, or a step is
    // undone or redone. Clear and a refused undo change no frame and call nothing.
    void SetModifiedCallback(std::function<void()> cb) { m_onModified = std::move(cb); }

    // Records a step for an operation the caller is about to carry out on the target. Kinds 4
    // and 5 take count = (m << 24) + n. Refusals (the caller goes on with its operation and
    // it cannot be undone): a step over 40,000,000 cells (kinds 0, 1, 2 and 5, 64-bit), a
    // negative count, a start outside the list, an unknown kind or an interval of 0 empty the
    // whole history; a step of kinds 0..2 with count 0 records nothing and changes nothing.
    void SaveUndo(std::uint8_t kind, int start, int count, const FrameTarget& t);
    // Kinds 4 and 5 with the repeat count or interval m (1..255) and the length n apart.
    void SaveUndoRange(std::uint8_t kind, int start, int n, int m, const FrameTarget& t);
    // Puts a step the caller built and filled on the undo stack (null is ignored): the oldest
    // undo step falls off, every redo step is deleted, the modified callback runs.
    void PushUndo(std::unique_ptr<FrameUndoStep> step, const FrameTarget& t);
    // The operation behind the newest step made `made` frames (kinds 0 and 2, not yet undone):
    // the step then covers exactly those; made == 0 removes the step.
    void AmendTop(int made);
    // Deletes every undo and redo step.
    void Clear();

    // Plays the newest undo (redo) step backwards (forwards) on the target; false when there
    // was nothing to play or the step could not be played safely (then the history is empty).
    bool Undo(const FrameTarget& t);
    bool Redo(const FrameTarget& t);

    // Whether Undo / Redo would play a step on these lists (the update handlers' test).
    bool CanUndo(const CFrameList* frames) const;
    bool CanRedo(const CFrameList* frames) const;

    // The steps, element 0 the newest undo step / the step undone last; null where none.
    const FrameUndoStep* UndoStep(int i) const;
    const FrameUndoStep* RedoStep(int i) const;
    int UndoCount() const;
    int RedoCount() const;
    // The list the history was recorded on (null while it is empty).
    const CFrameList* BoundList() const { return m_bound; }

private:
    // A step that cannot be kept: the history empties and the change is still reported.
    void refuse();
    void changed() const;
    bool bindTo(const FrameTarget& t);
    bool matches(const FrameTarget& t) const;
    void pushOn(std::array<std::unique_ptr<FrameUndoStep>, kDepth>& stack, std::unique_ptr<FrameUndoStep> s);
    std::unique_ptr<FrameUndoStep> popFrom(std::array<std::unique_ptr<FrameUndoStep>, kDepth>& stack);
    // Plays the newest step of one stack (backwards for undo) and moves it onto the other.
    bool replay(std::array<std::unique_ptr<FrameUndoStep>, kDepth>& from,
                std::array<std::unique_ptr<FrameUndoStep>, kDepth>& to, bool undo, const FrameTarget& t);
    bool play(FrameUndoStep& s, bool backwards, const FrameTarget& t);

    std::array<std::unique_ptr<FrameUndoStep>, kDepth> m_undo;
    std::array<std::unique_ptr<FrameUndoStep>, kDepth> m_redo;
    const CFrameList* m_bound = nullptr;
    int m_boundWidth = 0;
    int m_boundHeight = 0;
    std::function<void()> m_onModified;
};
