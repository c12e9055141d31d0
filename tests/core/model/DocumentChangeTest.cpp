// Which changes of the frame model mark the document as modified: every change of the set
// list of the document's manager and every frame operation the history records or refuses;
// not selecting, not a staging manager, not a refused change, not the history's own replay,
// and nothing while the document itself is being made or read.
#include "FrameTestSupport.h"

#include "core/model/FrameModelUi.h"
#include "core/model/FrameUndo.h"
#include "platform/ByteStream.h"

#include <functional>
#include <string>

using namespace frametest;

namespace {

QByteArray sectionOf(const CFrameManager& sets)
{
    // A function that returns a value cannot use ASSERT_TRUE, which returns without one, so a
    // failed save is reported and the bytes written so far are still handed back.
    gc::ByteWriter w;
    EXPECT_TRUE(sets.SaveToStream(w));
    return w.take();
}

// The recorder's counter is what both tests read: each call that marks the document as modified
// adds one to it.
class DocumentChange : public FrameModelTest {
protected:
    RecordingUi ui;
};

} // namespace

TEST_F(DocumentChange, ChangesOfTheSetListMarkTheDocument)
{
    // The sets in setsBefore are made before counting starts, so changes holds the marks of act
    // alone.
    struct Case {
        std::string action;
        int setsBefore;
        std::function<void()> act;
        int changes;
    };
    const Case cases[] = {
        {"add a set", 1, [] { ASSERT_TRUE(g_frameManager.Add(4, 3)); }, 1},
        {"add a set, none yet", 0, [] { ASSERT_TRUE(g_frameManager.Add(4, 3)); }, 1},
        {"add a set with its frames", 1, [] {
             // The set arrives together with its frames, and the whole call must count as one
             // change, not one for the set and one for each frame.
             CFrameList frames;
             frames.push_back(std::make_unique<CFrameData>(4, 3, nullptr));
             ASSERT_TRUE(g_frameManager.AddSet(4, 3, QString(), std::move(frames), nullptr));
         }, 1},
        {"delete the selected set", 2, [] { g_frameManager.Delete(1); }, 1},
        {"delete every set", 2, [] { g_frameManager.Delete(-1); }, 1},
        {"staged sets taken over", 1, [] {
             // Adding to the staging manager marks nothing; the single expected mark comes from
             // Adopt, when the document's own list changes.
             CFrameManager staged(CFrameManager::Use::Staging);
             ASSERT_TRUE(staged.Add(5, 2));
             g_frameManager.Adopt(staged);
         }, 1},
        {"a section read", 1, [] {
             // The section is built in a staging manager, so producing the bytes adds no mark and
             // the 1 belongs to Load.
             CFrameManager other(CFrameManager::Use::Staging);
             ASSERT_TRUE(other.Add(5, 2));
             const QByteArray bytes = sectionOf(other);
             gc::ByteReader in(bytes);
             ASSERT_TRUE(g_frameManager.Load(in));
         }, 1},

        {"select another set", 2, [] { g_frameManager.Select(0); }, 0},
        {"delete the only set", 1, [] { g_frameManager.Delete(0); }, 0},
        {"delete every set when there is none", 0, [] { g_frameManager.Delete(-1); }, 0},
        {"a seventeenth set", CFrameManager::kMaxSets, [] { EXPECT_FALSE(g_frameManager.Add(4, 3)); }, 0},
        {"a refused section", 1, [] {
             // The four bytes are a set count of 1, low byte first, with no set behind it. The
             // length is given because the literal holds zero bytes and would otherwise end after
             // the first byte.
             const QByteArray bytes("\x01\0\0\0", 4);
             gc::ByteReader in(bytes);
             EXPECT_FALSE(g_frameManager.Load(in));
         }, 0},
        {"a staging manager's own sets", 1, [] {
             CFrameManager staged(CFrameManager::Use::Staging);
             ASSERT_TRUE(staged.Add(5, 2));
             staged.Delete(-1);
         }, 0},
        {"the document being made", 1, [] {
             // While the scope object lives, both the delete and the add go uncounted, although
             // each would count outside it.
             const DocumentLoadScope loading;
             g_frameManager.Delete(-1);
             ASSERT_TRUE(g_frameManager.Add(4, 3));
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ResetModelState();
        for (int i = 0; i < c.setsBefore; ++i)
            ASSERT_TRUE(g_frameManager.Add(4, 3));
        // The recorder is attached and its counter cleared after the starting sets are made, since
        // those adds would count as changes too.
        SetFrameModelUi(&ui);
        ui.changes = 0;
        c.act();
        EXPECT_EQ(ui.changes, c.changes);
    }
    ResetModelState();
    SetFrameModelUi(&ui);
    ui.changes = 0;
    {
        // The inner scope ends while the outer one is still open, and the add after it must stay
        // uncounted. A plain flag cleared by the inner scope would fail here; the scopes have to
        // be counted or restored.
        const DocumentLoadScope outer;
        { const DocumentLoadScope inner; }
        ASSERT_TRUE(g_frameManager.Add(4, 3));
    }
    EXPECT_EQ(ui.changes, 0) << "scopes nest";
    // The counter has not been cleared since the scopes, so exactly 1 means that nothing was added
    // inside them and that marking works again afterwards.
    ASSERT_TRUE(g_frameManager.Add(4, 3));
    EXPECT_EQ(ui.changes, 1) << "and end";
}

TEST_F(DocumentChange, EveryOperationTheHistoryRecordsOrRefusesMarksTheDocument)
{
    struct Case {
        std::string action;
        std::function<void(FrameHistory&, const FrameTarget&)> act;
        int changes;
    };
    // A frame claimed far larger than it is: the history only counts its cells.
    const auto huge = [](FrameTarget t) {
        // The target comes in by value, so only the copy claims 10000 x 5000, or 50 million cells,
        // and the caller's target keeps its real size.
        t.width = 10000;
        t.height = 5000;
        return t;
    };
    // A step that is too large to keep still marks the document, because the frames change even
    // though the change cannot be undone. A count of 0 means no change and gives no mark, while a
    // count of -1 gives one.
    const Case cases[] = {
        {"insert recorded",
         [](FrameHistory& h, const FrameTarget& t) { h.SaveUndo(FrameUndoStep::Insert, 1, 2, t); }, 1},
        {"rewrite recorded",
         [](FrameHistory& h, const FrameTarget& t) { h.SaveUndo(FrameUndoStep::Rewrite, 0, 2, t); }, 1},
        {"rewrite over the cell limit, not kept",
         [&](FrameHistory& h, const FrameTarget& t) { h.SaveUndo(FrameUndoStep::Rewrite, 0, 1, huge(t)); }, 1},
        {"a count that cannot be kept",
         [](FrameHistory& h, const FrameTarget& t) { h.SaveUndo(FrameUndoStep::Rewrite, 0, -1, t); }, 1},
        {"thinning over the cell limit, not kept",
         [&](FrameHistory& h, const FrameTarget& t) { h.SaveUndoRange(FrameUndoStep::Thin, 0, 3, 1, huge(t)); }, 1},
        {"repeat recorded",
         [](FrameHistory& h, const FrameTarget& t) { h.SaveUndoRange(FrameUndoStep::Repeat, 0, 2, 1, t); }, 1},
        {"a step built by the caller", [](FrameHistory& h, const FrameTarget& t) {
             auto step = std::make_unique<FrameUndoStep>();
             step->kind = FrameUndoStep::Insert;
             step->start = 0;
             step->count = 1;
             // PushUndo takes the step over, so the local pointer is empty after this call.
             h.PushUndo(std::move(step), t);
         }, 1},

        {"nothing to record",
         [](FrameHistory& h, const FrameTarget& t) { h.SaveUndo(FrameUndoStep::Insert, 0, 0, t); }, 0},
        {"the history emptied", [](FrameHistory& h, const FrameTarget&) { h.Clear(); }, 0},
        {"undo and redo", [](FrameHistory& h, const FrameTarget& t) {
             int ignored = 0;
             // SaveUndo would mark the document as well. Its mark goes to a throwaway counter,
             // which leaves the expected 2 to Undo and Redo.
             h.SetModifiedCallback([&] { ++ignored; });
             h.SaveUndo(FrameUndoStep::Rewrite, 0, 1, t);
             // The callback is put back before the replay so that its marks reach the recorder. It
             // also drops the lambda that refers to the local counter, which ends with this
             // function.
             h.SetModifiedCallback([] { NoteDocumentChanged(); });
             EXPECT_TRUE(h.Undo(t));
             EXPECT_TRUE(h.Redo(t));
         }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ResetModelState();
        ASSERT_TRUE(g_frameManager.Add(4, 3));
        // Three frames make the ranges of the cases real: the thinning case, for example, names
        // frames 0 to 2.
        while (g_pFrames->size() < 3)
            g_pFrames->push_back(std::make_unique<CFrameData>(4, 3, nullptr));
        SetFrameModelUi(&ui);
        ui.changes = 0;
        FrameHistory h;
        // The history reaches the document only through this callback; without it no step would
        // add to the recorder's counter.
        h.SetModifiedCallback([] { NoteDocumentChanged(); });
        c.act(h, CurrentFrameTarget());
        EXPECT_EQ(ui.changes, c.changes);
    }
}
