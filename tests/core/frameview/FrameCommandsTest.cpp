// The frame view's commands apart from the view: the key table, the arrow-key moves, inserting
// a blank frame, the block of a copy or cut (golden bytes), the cut of whole frames and of the
// selection with their undo steps, and pasting a block as new frames; in W/Y mode the two
// lists stay index for index.
#include "core/model/FrameClipboard.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/CommandIds.h"
#include "core/frameview/FrameCommands.h"
#include "core/frameview/FramePaint.h"
#include "core/model/LangTexts.h"
#include "editor/app/SharedState.h"
#include "platform/MemoryProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using fops::EditResult;
using fops::KeyAction;
using fops::KeyCommand;
using fops::PanKey;

// ---- keys ----

struct KeyCase {
    // The first four fields are what MapKey is given, the last three what it must return. redraw
    // is expected for its own sake: plain B maps to no action, yet its row expects redraw to be
    // true.
    int key;
    bool ctrl, shift, keypad;
    KeyAction action;
    int id;
    bool redraw;
};

// MapKey is tested as a pure function: it gets the key code and three flags and returns an action,
// a command id and a redraw flag, so no view or event is needed. Modifiers pick between rows of
// the same key, as Ctrl+E, Shift+E and plain E do. For digits the id is an item index counted from
// 0: 1 gives 0, 5 gives 4, and 0 comes last with 9.
TEST(FrameViewKeys, TheKeyTable)
{
    const KeyAction V = KeyAction::PostView, F = KeyAction::PostFrame, N = KeyAction::None;
    const KeyCase cases[] = {
        {Qt::Key_F1, false, false, false, F, cmd::Help, true},
        {Qt::Key_F1, true, true, false, F, cmd::Help, true},
        {Qt::Key_F2, false, false, false, KeyAction::ToggleSideTab, 0, true},
        {Qt::Key_Space, true, false, false, V, cmd::FrameViewStop, false},
        {Qt::Key_Home, false, false, false, V, cmd::FrameViewFit, true},
        {Qt::Key_Insert, false, false, false, KeyAction::ToggleOverwrite, 0, false},
        {Qt::Key_Delete, true, false, false, V, cmd::FrameViewRowColDel, false},
        {Qt::Key_Delete, false, false, false, V, cmd::FrameViewDeleteFrames, false},
        {Qt::Key_B, true, false, false, V, cmd::FrameViewBlockTool, true},
        {Qt::Key_B, false, false, false, N, 0, true},
        {Qt::Key_C, true, false, false, V, cmd::EditCopy, false},
        {Qt::Key_C, false, false, false, N, 0, false},
        {Qt::Key_E, true, false, false, V, cmd::FrameViewEditInPaint, false},
        {Qt::Key_E, false, true, false, F, cmd::ViewEffect, false},
        {Qt::Key_E, false, false, false, N, 0, false},
        {Qt::Key_F, false, false, false, V, cmd::FrameViewFrameOperate, true},
        {Qt::Key_G, true, false, false, F, cmd::Capture, true},
        {Qt::Key_I, true, false, false, V, cmd::FrameViewInsertFrame, false},
        {Qt::Key_I, false, false, false, F, cmd::Import, false},
        {Qt::Key_N, true, false, false, F, cmd::FileNew, false}, // asks to save, as New does
        {Qt::Key_N, false, false, false, N, 0, false},
        {Qt::Key_O, true, false, false, F, cmd::FileOpen, false},
        {Qt::Key_O, false, false, false, F, cmd::OutputCard, false},
        {Qt::Key_P, true, false, false, V, cmd::FrameViewColorProcess, false},
        {Qt::Key_P, false, false, false, V, cmd::FrameViewPlay, false},
        {Qt::Key_S, true, false, false, F, cmd::FileSave, false},
        {Qt::Key_S, true, true, false, F, cmd::FileSave, false}, // Ctrl wins
        {Qt::Key_S, false, true, false, F, cmd::ViewLayout, false},
        {Qt::Key_S, false, false, false, F, cmd::ToggleDockBar, false},
        {Qt::Key_V, true, false, false, V, cmd::EditPaste, false},
        {Qt::Key_V, false, false, false, V, cmd::FrameViewStagger, false},
        {Qt::Key_X, true, false, false, V, cmd::EditCut, false},
        {Qt::Key_X, false, false, false, N, 0, false},
        {Qt::Key_Y, true, false, false, V, cmd::EditRedo, true},
        {Qt::Key_Y, false, false, false, N, 0, true},
        {Qt::Key_Z, true, false, false, V, cmd::EditUndo, false},
        {Qt::Key_Z, false, false, false, N, 0, false},
        {Qt::Key_1, false, false, false, KeyAction::DesignItem, 0, true},
        {Qt::Key_5, true, false, false, KeyAction::DesignItem, 4, true},
        {Qt::Key_9, false, false, false, KeyAction::DesignItem, 8, true},
        {Qt::Key_0, false, false, false, KeyAction::DesignItem, 9, true},
        {Qt::Key_5, false, false, true, N, 0, false}, // keypad digits do nothing
        {Qt::Key_Plus, false, false, true, KeyAction::ZoomIn, 0, true},
        {Qt::Key_Plus, false, true, false, KeyAction::ZoomIn, 0, true},
        {Qt::Key_Equal, false, false, false, KeyAction::ZoomIn, 0, true},
        {Qt::Key_Minus, false, false, true, KeyAction::ZoomOut, 0, true},
        {Qt::Key_Underscore, false, true, false, KeyAction::ZoomOut, 0, true},
        {Qt::Key_Q, false, false, false, N, 0, false},
        {Qt::Key_Escape, false, false, false, N, 0, false},
    };
    for (const KeyCase& c : cases) {
        const KeyCommand k = fops::MapKey(c.key, c.ctrl, c.shift, c.keypad);
        // The message names the key in hex and the Ctrl and Shift state, because the loop runs all
        // rows through the same three checks and a bare mismatch would not tell which row failed.
        EXPECT_EQ(k.action, c.action) << std::hex << c.key << " ctrl " << c.ctrl << " shift " << c.shift;
        EXPECT_EQ(k.id, c.id) << std::hex << c.key << " ctrl " << c.ctrl << " shift " << c.shift;
        EXPECT_EQ(k.redraw, c.redraw) << std::hex << c.key << " ctrl " << c.ctrl << " shift " << c.shift;
    }
    // The arrows have no command id to compare. They come back as Pan, with the direction in a
    // separate field.
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        const KeyCommand k = fops::MapKey(key, false, false, false);
        EXPECT_EQ(k.action, KeyAction::Pan);
        EXPECT_TRUE(k.redraw);
    }
    // Ctrl and Shift do not change the direction MapKey reports. They matter later, when PanMatrix
    // turns the direction into a distance.
    EXPECT_EQ(fops::MapKey(Qt::Key_Up, true, true, false).pan, PanKey::Up);
}

TEST(FrameViewKeys, ArrowKeysMoveTheMatrix)
{
    // A 64 x 48 matrix at zoom 10 in a client area of 900 x 700, centred.
    auto pan = [](PanKey k, bool ctrl, bool shift, int cx, int cy) {
        // The matrix is 640 x 480 pixels at this zoom, so its edges lie 320 and 240 pixels from
        // its centre. Each call starts from the centre passed in, so the expectations below do not
        // build on one another.
        return fops::PanMatrix(k, ctrl, shift, 900, 700, 10, 64, 48, cx, cy);
    };
    // The plain steps differ by direction. Left adds a third of the client width (450 + 300) and
    // Right takes off a quarter (450 - 225). Up adds a quarter of the height (350 + 175) and Down
    // takes off a third, in whole pixels (350 - 233 = 117).
    EXPECT_EQ(pan(PanKey::Left, false, false, 450, 350).centerX, 750);
    EXPECT_EQ(pan(PanKey::Right, false, false, 450, 350).centerX, 225);
    EXPECT_EQ(pan(PanKey::Up, false, false, 450, 350).centerY, 525);
    EXPECT_EQ(pan(PanKey::Down, false, false, 450, 350).centerY, 117);
    // The horizontal flag tells the caller which axis moved. It is false for Up and Down and true
    // for Left and Right.
    EXPECT_FALSE(pan(PanKey::Up, false, false, 450, 350).horizontal);
    EXPECT_TRUE(pan(PanKey::Right, false, false, 450, 350).horizontal);
    // Shift+Left moves 2,700 pixels, then the left edge is brought back to the client centre.
    const fops::PanResult s = pan(PanKey::Left, false, true, 450, 350);
    // 450 + 2,700 would put the centre at 3,150 and the left edge at 2,830. The result is held at
    // 770, where the left edge is exactly 450, half the client width.
    EXPECT_EQ(s.centerX - 320, 450);
    // Ctrl moves one client width and wins over Shift.
    EXPECT_EQ(pan(PanKey::Right, true, true, 450, 350).centerX, 130); // -450, then held
    // Nothing is held here: 2000 - 900 = 1100 leaves the right edge at 1420, well beyond 450. The
    // left edge, at 780, is also beyond the centre, but a move to the right does not pull it back.
    EXPECT_EQ(pan(PanKey::Right, true, false, 2000, 350).centerX, 1100);
    EXPECT_EQ(pan(PanKey::Down, true, false, 450, 1000).centerY, 300);
    // The right edge never passes the centre going right, nor the top going down.
    EXPECT_EQ(pan(PanKey::Right, false, true, 450, 350).centerX, (900 - 640) / 2);
    // The vertical limits work in the same way. Going down, centerY stops at 110, where centerY +
    // 240 equals 350, half the client height. Going up it stops at 590, where centerY - 240 equals
    // 350.
    EXPECT_EQ(pan(PanKey::Down, false, true, 450, 350).centerY, (700 - 480) / 2);
    EXPECT_EQ(pan(PanKey::Up, false, true, 450, 350).centerY, (700 + 480) / 2);
}

// ---- frames ----

// A frame whose every pixel is (tag, tag + 1, tag + 2) with a marker cell.
std::unique_ptr<CFrameData> tagged(int w, int h, int tag)
{
    // Byte 0 is the same in every pixel and names the frame, while bytes 1 and 2 grow with x and
    // y, so a block taken from the wrong column or row shows up in a byte comparison. Values are
    // cut to 8 bits: a frame tagged 260 reads back as 4, so tags can be compared with the plain
    // numbers up to 250, the 25th frame of a set.
    auto f = std::make_unique<CFrameData>(w, h, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = f->Row(y) + 3 * x;
            p[0] = std::uint8_t(tag);
            p[1] = std::uint8_t(tag + 1 + x);
            p[2] = std::uint8_t(tag + 2 + y);
        }
    return f;
}
// One byte is enough, because every pixel of a tagged frame starts with the tag. It stops being
// reliable for a frame whose first stored pixel has been painted over.
int tagOf(const CFrameData& f) { return f.Body()[0]; }

// The commands work on the global frame manager, the application settings and the memory probe, so
// each test starts from a reset state and leaves one behind. GoogleTest builds a new fixture
// object for each test, so history starts empty as well.
class FrameCommands : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override
    {
        // The probe override is static state outside this fixture. Left in place, it would make
        // the inserts and pastes of later tests fail for lack of memory.
        gc::MemoryProbe::clearOverride();
        ResetSharedState();
    }
    // A set of w x h with frames tagged 10, 20, 30, ...
    void makeSet(int w, int h, int frames)
    {
        // A failed ASSERT in a helper leaves the helper but not the test that called it, so the
        // lines after makeSet would still run on whatever list is there.
        ASSERT_TRUE(g_frameManager.Add(w, h));
        // The list is emptied first so that it holds exactly the tagged frames and index i carries
        // tag 10 * (i + 1).
        g_pFrames->clear();
        for (int i = 0; i < frames; ++i)
            g_pFrames->push_back(tagged(w, h, 10 * (i + 1)));
        // The 5-channel twins are filled in when the manager has a list for them. Tests that need
        // the twins set m_useWY before they call makeSet.
        if (CFrameListWY* wy = g_frameManager.FramesWY(g_frameManager.GetSelected())) {
            wy->clear();
            for (int i = 0; i < frames; ++i) {
                auto t = std::make_unique<CFrameDataWY>(w, h, nullptr);
                // The copy comes before the W marks so that it cannot overwrite them. A twin then
                // has the colours of its 24-bit frame in bytes 0 to 2 of each 5-byte pixel and 100
                // + i in byte 3, a value that cannot be derived from the 24-bit frame.
                CopyFrameToWY(*g_pFrames->at(i), *t);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        t->Row(y)[5 * x + 3] = std::uint8_t(100 + i); // W marks the twin
                wy->push_back(std::move(t));
            }
        }
    }
    std::vector<int> tags() const
    {
        std::vector<int> t;
        for (const auto& f : *g_pFrames)
            t.push_back(tagOf(*f));
        return t;
    }
    // Byte 0 of a 5-byte pixel holds the same channel as byte 0 of a 3-byte one, so this result
    // can be compared directly with tags(). It reads through g_pFramesWY and therefore needs W/Y
    // mode to be on.
    std::vector<int> tagsWY() const
    {
        std::vector<int> t;
        for (const auto& f : *g_pFramesWY)
            t.push_back(f->Body()[0]);
        return t;
    }
    FrameHistory history;
};

TEST_F(FrameCommands, InsertBlankFrameAfterTheCurrent)
{
    makeSet(4, 3, 5);
    theApp.m_bgColor = {1, 2, 3};
    // The current index is passed by reference and follows the new frame. Index 4 is the last of
    // five, so the blank frame is appended at index 5 and cur becomes 5.
    std::int32_t cur = 4;
    ASSERT_EQ(fops::InsertBlankFrame(CurrentFrameTarget(), cur, &history), EditResult::Done);
    EXPECT_EQ(cur, 5);
    ASSERT_EQ(g_pFrames->size(), 6);
    const CFrameData& f = *g_pFrames->at(5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(f.Row(y)[3 * x] * 65536 + f.Row(y)[3 * x + 1] * 256 + f.Row(y)[3 * x + 2], 0x010203);
    ASSERT_EQ(history.UndoCount(), 1);
    EXPECT_EQ(history.UndoStep(0)->kind, FrameUndoStep::Insert);
    // The undo step records the index of the new frame, not the index it was inserted after.
    EXPECT_EQ(history.UndoStep(0)->start, 5);
    EXPECT_EQ(history.UndoStep(0)->count, 1);
    ASSERT_TRUE(history.Undo(CurrentFrameTarget()));
    EXPECT_EQ(tags(), (std::vector<int>{10, 20, 30, 40, 50}));
}

TEST_F(FrameCommands, InsertKeepsAnEarlierUndoRight)
{
    // Paint frame 2, insert after frame 0, undo twice: the list is the original byte for byte.
    makeSet(4, 3, 4);
    // The pixels are copied by value, since the frames themselves are painted on below and
    // pointers to them would show the changed bytes.
    std::vector<std::vector<std::uint8_t>> before;
    for (const auto& f : *g_pFrames)
        before.emplace_back(f->Body(), f->Body() + f->BodyBytes());
    // The step has to be saved before the line is drawn, because it keeps the old pixels. It names
    // the frame by index 2, and the insert after frame 0 then moves that frame to index 3. Undoing
    // the insert first brings it back to index 2, so the rewrite step lands on the right frame.
    history.SaveUndo(FrameUndoStep::Rewrite, 2, 1, CurrentFrameTarget());
    paint::DrawLine(*g_pFrames->at(2), {0, 0}, {3, 2}, {9, 9, 9}, 1);
    std::int32_t cur = 0;
    ASSERT_EQ(fops::InsertBlankFrame(CurrentFrameTarget(), cur, &history), EditResult::Done);
    ASSERT_TRUE(history.Undo(CurrentFrameTarget()));
    ASSERT_TRUE(history.Undo(CurrentFrameTarget()));
    ASSERT_EQ(g_pFrames->size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(g_pFrames->at(i)->Body(), before[std::size_t(i)].data(), before[std::size_t(i)].size()), 0) << i;
}

TEST_F(FrameCommands, InsertKeepsTheListsAlignedAndRefusesWhenMemoryIsShort)
{
    theApp.m_useWY = 1;
    makeSet(4, 3, 3);
    std::int32_t cur = 1;
    ASSERT_EQ(fops::InsertBlankFrame(CurrentFrameTarget(), cur, &history), EditResult::Done);
    EXPECT_EQ(g_pFrames->size(), 4);
    EXPECT_EQ(g_pFramesWY->size(), 4);
    // The insert after index 1 adds a blank twin at index 2 of the 5-channel list as well. Without
    // it, the twin marked 30 would stand beside the blank frame and every later index would be off
    // by one.
    EXPECT_EQ(tagsWY(), (std::vector<int>{10, 20, 0, 30}));
    ASSERT_TRUE(history.Undo(CurrentFrameTarget()));
    EXPECT_EQ(g_pFramesWY->size(), 3);

    gc::MemoryProbe::setOverride(99);
    cur = 0;
    EXPECT_EQ(fops::InsertBlankFrame(CurrentFrameTarget(), cur, &history), EditResult::MemoryShort);
    // A refusal leaves both the current index and the list as they were, so a caller can show its
    // message and carry on.
    EXPECT_EQ(cur, 0);
    EXPECT_EQ(g_pFrames->size(), 3);
    gc::MemoryProbe::setOverride(100);
    EXPECT_EQ(fops::InsertBlankFrame(CurrentFrameTarget(), cur, &history), EditResult::MemoryShort);
}

TEST_F(FrameCommands, BlockOfTheWholeFrames)
{
    makeSet(5, 2, 3);
    QByteArray block;
    // The range is given as a first index and a count, not as first and last: 1 and 2 mean the
    // frames tagged 20 and 30.
    ASSERT_EQ(fops::EncodeFrames(*g_pFrames, 1, 2, fops::WholeArea(CurrentFrameTarget()), block), EditResult::Done);
    // 6 + 2 rows x 16 bytes x 2 frames; the same bytes as the block codec writes.
    EXPECT_EQ(block.size(), 6 + 2 * 16 * 2);
    QByteArray reference;
    ASSERT_TRUE(FrameClipboardBlock::Encode(*g_pFrames, 1, 2, reference));
    EXPECT_EQ(block, reference);
    // The header is three 16-bit numbers, low byte first: width 5, height 2 and frame count 2. The
    // pixel rows follow at offset 6, each filled up to a multiple of four bytes, so 5 cells take
    // 15 + 1 = 16 bytes.
    EXPECT_EQ(block.left(6), QByteArray("\x05\x00\x02\x00\x02\x00", 6));
    EXPECT_EQ(std::uint8_t(block[6]), 20);
    EXPECT_EQ(block[6 + 15], 0); // the row's fill byte
}

TEST_F(FrameCommands, BlockOfASelection)
{
    // A 5 x 3 selection of one frame: rows of 16 bytes (15 pixel bytes and one fill byte), 54
    // bytes in all.
    makeSet(8, 6, 2);
    QByteArray block;
    // A CellRect is left, top, right, bottom, with right and bottom excluded: columns 2 to 6 and
    // rows 1 to 3 make 5 x 3. Its rows count from the top of the picture, while Row() counts from
    // the bottom, so in a frame 6 high display row r is Row(5 - r).
    const CellRect sel{2, 1, 7, 4};
    ASSERT_EQ(fops::EncodeFrames(*g_pFrames, 0, 1, sel, block), EditResult::Done);
    ASSERT_EQ(block.size(), 54);
    EXPECT_EQ(block.left(6), QByteArray("\x05\x00\x03\x00\x01\x00", 6));
    // Its first row is the selection's bottom row (display row 3 = stored row 2), from column 2.
    const std::uint8_t* src = g_pFrames->at(0)->Row(2) + 6;
    EXPECT_EQ(std::memcmp(block.constData() + 6, src, 15), 0);
    EXPECT_EQ(block[6 + 15], 0);
    // The third and last row of the block starts 2 x 16 bytes after the first. It is the top row
    // of the selection: display row 1, which is stored row 4.
    EXPECT_EQ(std::memcmp(block.constData() + 6 + 32, g_pFrames->at(0)->Row(4) + 6, 15), 0);
    // A 4 x 3 selection over two frames: 6 + 3 x 12 x 2 = 78 bytes.
    ASSERT_EQ(fops::EncodeFrames(*g_pFrames, 0, 2, CellRect{1, 1, 5, 4}, block), EditResult::Done);
    EXPECT_EQ(block.size(), 78);
    // Refusals.
    EXPECT_EQ(fops::EncodeFrames(*g_pFrames, 1, 2, sel, block), EditResult::Nothing);
    // Left equals right here, so the area holds no cells.
    EXPECT_EQ(fops::EncodeFrames(*g_pFrames, 0, 1, CellRect{3, 3, 3, 5}, block), EditResult::Nothing);
}

TEST_F(FrameCommands, AtMost65535FramesInABlock)
{
    // The frame count has 16 bits in the block header, so 65535 is the largest it can state; 65536
    // would be stored as 0.
    makeSet(1, 1, 1);
    for (int i = 1; i < 65536; ++i)
        g_pFrames->push_back(std::make_unique<CFrameData>(1, 1, nullptr));
    // The buffer starts with known text to show that a refused encode leaves its output alone, so
    // a caller does not lose an earlier block.
    QByteArray block("unchanged");
    EXPECT_EQ(fops::EncodeFrames(*g_pFrames, 0, 65536, CellRect{0, 0, 1, 1}, block), EditResult::TooManyFrames);
    EXPECT_EQ(block, QByteArray("unchanged"));
    std::int32_t cur = 0;
    // The cut must meet the same limit before it removes anything. Otherwise the frames would
    // leave the list without having reached the block.
    EXPECT_EQ(fops::CutFrames(CurrentFrameTarget(), 0, 65536, nullptr, history, cur, block, nullptr),
              EditResult::TooManyFrames);
    EXPECT_EQ(g_pFrames->size(), 65536);
    ASSERT_EQ(fops::EncodeFrames(*g_pFrames, 1, 65535, CellRect{0, 0, 1, 1}, block), EditResult::Done);
    // A 1 x 1 frame takes 4 bytes, 3 for the pixel and 1 to fill the row.
    EXPECT_EQ(block.size(), 6 + 4 * 65535);
}

TEST_F(FrameCommands, CutOfWholeFrames)
{
    // Frames 3 to 5 of 10: the block holds them whole, the list keeps 7, one Undo brings the
    // same frame objects back at indices 2 to 4.
    makeSet(6, 4, 10);
    // Addresses are kept, not pixels, to check that Undo returns the same frame objects and not
    // copies. This also requires the undo step to hold on to the removed frames while they are out
    // of the list.
    const CFrameData* cut[3] = {g_pFrames->at(2), g_pFrames->at(3), g_pFrames->at(4)};
    QByteArray expected;
    // The reference has to be encoded before the cut, while the three frames are still at indices
    // 2 to 4.
    ASSERT_TRUE(FrameClipboardBlock::Encode(*g_pFrames, 2, 3, expected));
    QByteArray block;
    std::int32_t cur = 9;
    ASSERT_EQ(fops::CutFrames(CurrentFrameTarget(), 2, 3, nullptr, history, cur, block, nullptr), EditResult::Done);
    EXPECT_EQ(block, expected);
    EXPECT_EQ(block.size(), 6 + 4 * 20 * 3);
    EXPECT_EQ(tags(), (std::vector<int>{10, 20, 60, 70, 80, 90, 100}));
    // Index 9 no longer exists among the 7 frames left, so cur is brought back to the last valid
    // index.
    EXPECT_EQ(cur, 6); // the last frame
    ASSERT_EQ(history.UndoCount(), 1);
    EXPECT_EQ(history.UndoStep(0)->kind, FrameUndoStep::Delete);
    ASSERT_TRUE(history.Undo(CurrentFrameTarget()));
    ASSERT_EQ(g_pFrames->size(), 10);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g_pFrames->at(2 + i), cut[i]);
    ASSERT_TRUE(history.Redo(CurrentFrameTarget()));
    EXPECT_EQ(g_pFrames->size(), 7);
}

TEST_F(FrameCommands, CutKeepsTheFiveChannelListAligned)
{
    theApp.m_useWY = 1;
    makeSet(6, 4, 10);
    QByteArray block;
    std::vector<std::uint8_t> companion;
    std::int32_t cur = 0;
    // The companion carries the 5-channel pixels of the cut frames beside the block, which has
    // room for three channels only. Through it a later paste can restore the W and Y levels.
    ASSERT_EQ(fops::CutFrames(CurrentFrameTarget(), 2, 3, nullptr, history, cur, block, &companion), EditResult::Done);
    EXPECT_EQ(tags(), (std::vector<int>{10, 20, 60, 70, 80, 90, 100}));
    EXPECT_EQ(tagsWY(), tags());
    // The companion: three 5-channel frames of 6 x 4, rows of 32 bytes.
    ASSERT_EQ(companion.size(), 3u * 4u * 32u);
    EXPECT_EQ(companion[0], 30);
    EXPECT_EQ(companion[3], 102); // the W level of the third frame's twin
    ASSERT_TRUE(history.Undo(CurrentFrameTarget()));
    EXPECT_EQ(tags(), (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(tagsWY(), tags());
    ASSERT_TRUE(history.Redo(CurrentFrameTarget()));
    EXPECT_EQ(g_pFrames->size(), 7);
    EXPECT_EQ(g_pFramesWY->size(), 7);
    EXPECT_EQ(tagsWY(), tags());
}

TEST_F(FrameCommands, CutOfASelection)
{
    // A 4 x 3 selection over two frames: a 78-byte block, the frames keep their size with the
    // cells in the background colour; Undo restores them.
    theApp.m_useWY = 1;
    makeSet(8, 6, 3);
    theApp.m_bgColor = {7, 8, 9};
    std::vector<std::vector<std::uint8_t>> before;
    for (const auto& f : *g_pFrames)
        before.emplace_back(f->Body(), f->Body() + f->BodyBytes());
    const CellRect sel{1, 2, 5, 5};
    QByteArray expected;
    // The expected block is encoded before the cut, since the cut paints over these cells. A match
    // then proves that CutFrames copies the selection before it clears it.
    ASSERT_EQ(fops::EncodeFrames(*g_pFrames, 1, 2, sel, expected), EditResult::Done);
    QByteArray block;
    std::vector<std::uint8_t> companion;
    std::int32_t cur = 1;
    // Passing a selection instead of nullptr changes what a cut does: the cells are cleared and
    // the frames stay in the list, so the undo step is a Rewrite and not a Delete.
    ASSERT_EQ(fops::CutFrames(CurrentFrameTarget(), 1, 2, &sel, history, cur, block, &companion), EditResult::Done);
    EXPECT_EQ(block.size(), 78);
    EXPECT_EQ(block, expected);
    // Two frames of 3 rows, each 4 cells x 5 bytes = 20, which is already a multiple of four.
    EXPECT_EQ(companion.size(), 2u * 3u * 20u);
    ASSERT_EQ(g_pFrames->size(), 3);
    for (int i = 1; i <= 2; ++i) {
        const CFrameData& f = *g_pFrames->at(i);
        EXPECT_EQ(f.Width(), 8);
        EXPECT_EQ(f.Height(), 6);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 8; ++c) {
                const std::uint8_t* p = paint::CellBytes(f, {c, r});
                const bool inside = c >= 1 && c < 5 && r >= 2 && r < 5;
                if (inside) {
                    EXPECT_EQ(p[0] * 65536 + p[1] * 256 + p[2], 0x070809) << c << "," << r;
                    // CellBytes takes display rows and Row() stored rows, so the twin's row has to
                    // be flipped by hand: 5 - r for a height of 6. In the cleared cells the twin
                    // takes the background in its three colour channels, and W and Y go to 0.
                    const std::uint8_t* w = g_pFramesWY->at(i)->Row(5 - r) + 5 * c;
                    EXPECT_EQ(w[0] * 65536 + w[1] * 256 + w[2], 0x070809);
                    EXPECT_EQ(w[3], 0);
                    EXPECT_EQ(w[4], 0);
                } else {
                    EXPECT_EQ(p[0], 10 * (i + 1));
                }
            }
    }
    // Frame 0 lies outside the range of the cut and must keep every byte.
    EXPECT_EQ(std::memcmp(g_pFrames->at(0)->Body(), before[0].data(), before[0].size()), 0);
    ASSERT_EQ(history.UndoCount(), 1);
    EXPECT_EQ(history.UndoStep(0)->kind, FrameUndoStep::Rewrite);
    ASSERT_TRUE(history.Undo(CurrentFrameTarget()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(g_pFrames->at(i)->Body(), before[std::size_t(i)].data(), before[std::size_t(i)].size()), 0);
    EXPECT_EQ(g_pFramesWY->at(1)->Row(0)[5 * 2 + 3], 101);
}

TEST_F(FrameCommands, CutOfEveryFrameLeavesOneBlackFrame)
{
    makeSet(3, 2, 4);
    // As in the other cut tests, the address shows that Undo returns the original object.
    const CFrameData* first = g_pFrames->at(0);
    QByteArray block;
    std::int32_t cur = 3;
    ASSERT_EQ(fops::CutFrames(CurrentFrameTarget(), 0, 4, nullptr, history, cur, block, nullptr), EditResult::Done);
    // A cut does not leave the list empty: when it takes every frame, one black frame takes their
    // place and cur falls back to 0, so there is still a current frame to show and edit.
    ASSERT_EQ(g_pFrames->size(), 1);
    EXPECT_EQ(cur, 0);
    const CFrameData& black = *g_pFrames->at(0);
    EXPECT_TRUE(std::all_of(black.Body(), black.Body() + black.BodyBytes(), [](std::uint8_t v) { return v == 0; }));
    EXPECT_EQ(block.size(), 6 + 2 * 12 * 4);
    // Undo gives back exactly the four frames, Redo the black one.
    ASSERT_TRUE(history.Undo(CurrentFrameTarget()));
    // The black frame has to go when the four come back. A plain re-insert would leave five.
    EXPECT_EQ(tags(), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(g_pFrames->at(0), first);
    ASSERT_TRUE(history.Redo(CurrentFrameTarget()));
    EXPECT_EQ(tags(), (std::vector<int>{0}));
}

TEST_F(FrameCommands, CutRefusesAnEmptyRangeOrArea)
{
    makeSet(3, 2, 4);
    QByteArray block("x");
    std::int32_t cur = 0;
    // Two rows high but no columns wide, which counts as empty.
    const CellRect empty{1, 1, 1, 2};
    EXPECT_EQ(fops::CutFrames(CurrentFrameTarget(), 0, 1, &empty, history, cur, block, nullptr), EditResult::Nothing);
    // Index 3 exists but a count of 2 reaches past the end of the four frames; the next case
    // starts below 0. In every case the block, the list and the history must stay as they were.
    EXPECT_EQ(fops::CutFrames(CurrentFrameTarget(), 3, 2, nullptr, history, cur, block, nullptr), EditResult::Nothing);
    EXPECT_EQ(fops::CutFrames(CurrentFrameTarget(), -1, 2, nullptr, history, cur, block, nullptr), EditResult::Nothing);
    EXPECT_EQ(block, QByteArray("x"));
    EXPECT_EQ(g_pFrames->size(), 4);
    EXPECT_EQ(history.UndoCount(), 0);
}

// Runs the frames through encoding and decoding, so the paste tests work with frames as they would
// come off the clipboard. The result owns its frames and outlives the list it was made from. It
// uses EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
// value.
FrameClipboardBlock blockOf(const CFrameList& list, int first, int count, const CellRect& area)
{
    QByteArray bytes;
    EXPECT_EQ(fops::EncodeFrames(list, first, count, area, bytes), EditResult::Done);
    FrameClipboardBlock b;
    EXPECT_TRUE(FrameClipboardBlock::Decode(bytes, b));
    return b;
}

TEST_F(FrameCommands, PasteInsertsTheBlockAfterAFrame)
{
    makeSet(4, 3, 10);
    const FrameClipboardBlock b = blockOf(*g_pFrames, 7, 3, fops::WholeArea(CurrentFrameTarget()));
    int inserted = 0;
    // The position is the index the first new frame gets. With 5 the block goes between the frames
    // tagged 50 and 60.
    ASSERT_EQ(fops::PasteInsert(b, fops::WholeArea(CurrentFrameTarget()), 5, CurrentFrameTarget(), {}, &history,
                                &inserted),
              EditResult::Done);
    EXPECT_EQ(inserted, 3);
    EXPECT_EQ(tags(), (std::vector<int>{10, 20, 30, 40, 50, 80, 90, 100, 60, 70, 80, 90, 100}));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(std::memcmp(g_pFrames->at(5 + k)->Body(), g_pFrames->at(10 + k)->Body(), g_pFrames->at(5)->BodyBytes()), 0);
    ASSERT_EQ(history.UndoCount(), 1);
    EXPECT_EQ(history.UndoStep(0)->kind, FrameUndoStep::Insert);
    EXPECT_EQ(history.UndoStep(0)->start, 5);
    EXPECT_EQ(history.UndoStep(0)->count, 3);
    ASSERT_TRUE(history.Undo(CurrentFrameTarget()));
    EXPECT_EQ(g_pFrames->size(), 10);
}

TEST_F(FrameCommands, PasteOfAnotherSizeIsStretched)
{
    // An 8 x 4 block into a 16 x 8 set: every cell twice as wide and high.
    makeSet(8, 4, 1);
    // The block is taken before the reset, which replaces the 8 x 4 set with one of another size.
    const FrameClipboardBlock b = blockOf(*g_pFrames, 0, 1, CellRect{0, 0, 8, 4});
    ResetSharedState();
    makeSet(16, 8, 1);
    const CellRect whole = fops::WholeArea(CurrentFrameTarget());
    EXPECT_TRUE(fops::PasteSizeDiffers(b, whole));
    EXPECT_EQ(fops::PasteSizeQuestion(b, whole),
              QStringLiteral("The rows or cols is dissimilar.\nClipboard: 4 rows, 8 cols\nPaste: 8 rows, 16 cols\n whether continues?"));
    ASSERT_EQ(fops::PasteInsert(b, whole, 1, CurrentFrameTarget(), {}, &history), EditResult::Done);
    const CFrameData& f = *g_pFrames->at(1);
    const CFrameData& src = *b.m_frames[0];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(std::memcmp(paint::CellBytes(f, {c, r}), paint::CellBytes(src, {c / 2, r / 2}), 3), 0) << c << "," << r;

    // Into a selection of its own size: drawn there, the rest of the new frame in the background.
    theApp.m_bgColor = {1, 1, 1};
    // Columns 4 to 11 and rows 2 to 5 give 8 x 4, the size of the block, so there is no question
    // and no stretching. The cells checked below are the two opposite corners of this area and one
    // neighbour just outside on each side; column 12 is already outside because right is excluded.
    const CellRect sel{4, 2, 12, 6};
    EXPECT_FALSE(fops::PasteSizeDiffers(b, sel));
    ASSERT_EQ(fops::PasteInsert(b, sel, 0, CurrentFrameTarget(), {}, &history), EditResult::Done);
    const CFrameData& g = *g_pFrames->at(0);
    EXPECT_EQ(std::memcmp(paint::CellBytes(g, {4, 2}), paint::CellBytes(src, {0, 0}), 3), 0);
    EXPECT_EQ(std::memcmp(paint::CellBytes(g, {11, 5}), paint::CellBytes(src, {7, 3}), 3), 0);
    EXPECT_EQ(paint::CellBytes(g, {3, 2})[0], 1);
    EXPECT_EQ(paint::CellBytes(g, {12, 5})[0], 1);
}

TEST_F(FrameCommands, PasteInWYModeUsesTheCompanionOnlyWhenItFits)
{
    theApp.m_useWY = 1;
    makeSet(4, 3, 3);
    const CellRect whole = fops::WholeArea(CurrentFrameTarget());
    const FrameClipboardBlock b = blockOf(*g_pFrames, 0, 2, whole);
    // The companion must cover the same frames and the same area as the block, because PasteInsert
    // matches the two by position and size.
    const std::vector<std::uint8_t> companion = fops::EncodeCompanionWY(*g_pFramesWY, 0, 2, whole);
    ASSERT_EQ(companion.size(), fops::CompanionBytes(4, 3, 2));
    ASSERT_EQ(fops::PasteInsert(b, whole, 3, CurrentFrameTarget(), companion, &history), EditResult::Done);
    EXPECT_EQ(g_pFramesWY->size(), 5);
    // The paste went in at index 3, so the new twins are at 3 and 4. Their marks 100 and 101 can
    // only have come from the companion, since the 24-bit block has no W.
    EXPECT_EQ(g_pFramesWY->at(3)->Row(0)[3], 100); // W of the copied twin
    EXPECT_EQ(g_pFramesWY->at(4)->Row(0)[3], 101);
    // A companion of another copy (another size): the twins are made from the new frames.
    const std::vector<std::uint8_t> other(companion.size() - 20, 7);
    ASSERT_EQ(fops::PasteInsert(b, whole, 0, CurrentFrameTarget(), other, &history), EditResult::Done);
    EXPECT_EQ(g_pFramesWY->size(), 7);
    EXPECT_EQ(g_pFramesWY->at(0)->Row(0)[0], 10);
    EXPECT_EQ(g_pFramesWY->at(0)->Row(0)[3], 0);
    EXPECT_EQ(tagsWY(), tags());
    ASSERT_TRUE(history.Undo(CurrentFrameTarget()));
    EXPECT_EQ(g_pFramesWY->size(), 5);
    EXPECT_EQ(g_pFrames->size(), 5);
}

TEST_F(FrameCommands, CutAndPasteBackKeepTheFiveChannelListAligned)
{
    // W/Y mode: frames 3 to 6 of 8 cut and pasted back at the same place with their
    // companion; every index holds the same picture in both lists (the W mark 100 + i names
    // the twin), through the edits and their undos; a cut of every frame leaves one black
    // frame in each list.
    theApp.m_useWY = 1;
    makeSet(5, 3, 8);
    const std::vector<int> all{10, 20, 30, 40, 50, 60, 70, 80};
    // Reads the W level of each twin. The colour tags alone could not tell an original twin from
    // one rebuilt out of the 24-bit frame, as both have the same colours.
    auto marks = [] {
        std::vector<int> m;
        for (const auto& f : *g_pFramesWY)
            m.push_back(f->Row(0)[3]);
        return m;
    };
    const std::vector<int> allMarks{100, 101, 102, 103, 104, 105, 106, 107};
    QByteArray bytes;
    std::vector<std::uint8_t> companion;
    std::int32_t cur = 7;
    // Four frames from index 2, so the twins marked 102 to 105 leave with them and 106 closes up
    // behind 101.
    ASSERT_EQ(fops::CutFrames(CurrentFrameTarget(), 2, 4, nullptr, history, cur, bytes, &companion), EditResult::Done);
    EXPECT_EQ(tags(), (std::vector<int>{10, 20, 70, 80}));
    EXPECT_EQ(tagsWY(), tags());
    EXPECT_EQ(marks(), (std::vector<int>{100, 101, 106, 107}));
    FrameClipboardBlock b;
    ASSERT_TRUE(FrameClipboardBlock::Decode(bytes, b));
    const CellRect whole = fops::WholeArea(CurrentFrameTarget());
    // The block supplies the colours and the companion the W levels. Without the companion the
    // lists would still line up, but the four pasted marks would read 0.
    ASSERT_EQ(fops::PasteInsert(b, whole, 2, CurrentFrameTarget(), companion, &history), EditResult::Done);
    EXPECT_EQ(tags(), all);
    EXPECT_EQ(tagsWY(), all);
    EXPECT_EQ(marks(), allMarks);
    ASSERT_TRUE(history.Undo(CurrentFrameTarget())); // the paste
    EXPECT_EQ(tagsWY(), tags());
    EXPECT_EQ(marks(), (std::vector<int>{100, 101, 106, 107}));
    ASSERT_TRUE(history.Undo(CurrentFrameTarget())); // the cut
    EXPECT_EQ(tags(), all);
    EXPECT_EQ(tagsWY(), all);
    EXPECT_EQ(marks(), allMarks);

    ASSERT_EQ(fops::CutFrames(CurrentFrameTarget(), 0, 8, nullptr, history, cur, bytes, &companion), EditResult::Done);
    ASSERT_EQ(g_pFrames->size(), 1);
    ASSERT_EQ(g_pFramesWY->size(), 1);
    EXPECT_EQ(tagsWY(), (std::vector<int>{0}));
    EXPECT_EQ(marks(), (std::vector<int>{0}));
    ASSERT_TRUE(history.Undo(CurrentFrameTarget()));
    EXPECT_EQ(tagsWY(), all);
    EXPECT_EQ(marks(), allMarks);
}

TEST_F(FrameCommands, PasteRefusesBeforeMakingFramesThatMemoryCannotHold)
{
    // 100 frames of 1 x 1 pasted into a set of 256 x 256: each becomes a frame of 192 KiB
    // (in W/Y mode with a twin of 320 KiB), about 19 MiB (51 MiB) in all. With 30 MiB
    // available the 24-bit paste goes ahead and the W/Y paste is refused; with 1 MiB both
    // are, before any frame is made.
    makeSet(1, 1, 100);
    // The block is made once, before the loop; it has its own frames, so the reset in each round
    // does not touch it.
    const FrameClipboardBlock b = blockOf(*g_pFrames, 0, 100, CellRect{0, 0, 1, 1});
    const struct {
        bool wy;
        std::uint64_t available;
        EditResult want;
    } cases[] = {
        {false, 30u << 20, EditResult::Done},
        {true, 30u << 20, EditResult::MemoryShort},
        {false, 1u << 20, EditResult::MemoryShort},
        {true, 1u << 20, EditResult::MemoryShort},
        {true, 60u << 20, EditResult::Done},
    };
    for (const auto& c : cases) {
        ResetSharedState();
        // The undo steps belong to the set of the round before, which the reset has just
        // discarded, and the count checked below must start from 0.
        history.Clear();
        theApp.m_useWY = c.wy ? 1 : 0;
        makeSet(256, 256, 2);
        // The limit is set after makeSet, so that it applies to the paste and not to building the
        // set.
        gc::MemoryProbe::setAvailableOverride(c.available);
        const FrameTarget t = CurrentFrameTarget();
        // Starting from -1 shows that a refused paste writes 0 to the count and does not merely
        // leave it alone.
        int inserted = -1;
        EXPECT_EQ(fops::PasteInsert(b, fops::WholeArea(t), 1, t, {}, &history, &inserted), c.want)
            << c.wy << " " << c.available;
        const bool done = c.want == EditResult::Done;
        EXPECT_EQ(inserted, done ? 100 : 0);
        EXPECT_EQ(g_pFrames->size(), done ? 102 : 2);
        if (c.wy) {
            EXPECT_EQ(g_pFramesWY->size(), g_pFrames->size());
        }
        EXPECT_EQ(history.UndoCount(), done ? 1 : 0);
        gc::MemoryProbe::clearOverride();
    }
    // The clipboard's largest block of 1 x 1 frames (65535 of them, 262 KB) for a set of
    // 1024 x 1024 asks for about 206 GB: refused on a machine with 8 GiB available.
    ResetSharedState();
    ASSERT_TRUE(g_frameManager.Add(1024, 1024));
    gc::MemoryProbe::setAvailableOverride(std::uint64_t(8) << 30);
    // One frame takes 1024 x 3 x 1024 = 3,145,728 bytes, and 65535 of them about 206,000,000,000.
    // That is far beyond 32 bits, so the sum has to be done in 64 bits or it would wrap round to a
    // figure that seems to fit.
    EXPECT_GT(fops::PasteBytes(65535, CurrentFrameTarget()), std::uint64_t(200) * 1000 * 1000 * 1000);
    EXPECT_FALSE(fops::PasteFits(65535, CurrentFrameTarget()));
    // A thousand frames need about 3.1 GB, so the refusal above comes from the frame count and not
    // from the size of the set.
    EXPECT_TRUE(fops::PasteFits(1000, CurrentFrameTarget()));
}

TEST_F(FrameCommands, OnlyBlocksOfTheirExactLength)
{
    makeSet(5, 2, 2);
    QByteArray block;
    ASSERT_EQ(fops::EncodeFrames(*g_pFrames, 0, 2, CellRect{0, 0, 5, 2}, block), EditResult::Done);
    EXPECT_TRUE(fops::BlockLengthMatches(block));
    // A block must be exactly as long as its header says. One byte too many is refused just like
    // one too few, and so is a block too short to hold the header itself.
    EXPECT_FALSE(fops::BlockLengthMatches(block + '\0'));
    EXPECT_FALSE(fops::BlockLengthMatches(block.left(block.size() - 1)));
    EXPECT_FALSE(fops::BlockLengthMatches(block.left(5)));
    QByteArray noFrames = block.left(6);
    // Byte 4 is the low byte of the frame count, and byte 5 is already 0. Six bytes would be the
    // right length for no frames, so the zero count has to be refused on its own account.
    noFrames[4] = 0;
    EXPECT_FALSE(fops::BlockLengthMatches(noFrames));
    QByteArray noWidth = block;
    // Here the width becomes 0 while the pixel rows stay, so the header no longer accounts for the
    // bytes that follow it.
    noWidth[0] = 0;
    EXPECT_FALSE(fops::BlockLengthMatches(noWidth));
}

} // namespace
