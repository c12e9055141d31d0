// The frame sets: add, delete and select with what they publish, the frame-set section byte
// for byte with hand-made and damaged sections, and the hand-out of the next frame.
#include "FrameTestSupport.h"

#include "core/model/NextFrame.h"
#include "platform/ByteStream.h"
#include "platform/CodePage.h"
#include "platform/ProgressSink.h"
#include "support/HeapPeak.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <functional>

using namespace frametest;

namespace {

// Fixture for the frame-set tests. It starts with no set; the recorder is handed over by address,
// so it is a member and lives through the whole test body, and ui.events holds the calls in the
// order they were made.
class FrameManager : public FrameModelTest {
protected:
    void SetUp() override
    {
        FrameModelTest::SetUp();
        SetFrameModelUi(&ui);
    }
    RecordingUi ui;
};

// Fixture for NextFrame and NextFrameWY. Each test starts with one selected 6 x 4 set, so
// g_pFrames and g_pFramesWY hold one background frame each, and a test only has to set g_curFrame
// and the mode flags.
class NextFrameTest : public FrameModelTest {
protected:
    void SetUp() override
    {
        FrameModelTest::SetUp();
        SetFrameModelUi(&ui);
        // The colour has to be set before Add, which paints the first frame with it. Three
        // different bytes show up a swapped channel.
        theApp.m_bgColor = {0x0B, 0x0C, 0x0D};
        ASSERT_TRUE(g_frameManager.Add(6, 4));
        // Drops the "selected 0" and "added 1" that Add just caused, so a test can compare events
        // with exactly what the hand-out reports.
        ui.events.clear();
    }
    // Appends frames to the selected set until it has n, each painted with its own salt.
    void frames(int n)
    {
        // Add left frame 0 in the background colour, so it is repainted with salt 0. In the loop
        // the size before the append is the index the new frame gets, so frame i carries salt i
        // and patternPx(x, y, i) names its pixels. Only the 24-bit list grows; the 5-channel list
        // keeps its one frame.
        paintPattern(*g_pFrames->at(0), 0);
        while (g_pFrames->size() < n) {
            auto f = std::make_unique<CFrameData>(6, 4, nullptr);
            paintPattern(*f, g_pFrames->size());
            g_pFrames->push_back(std::move(f));
        }
    }
    RecordingUi ui;
};

// Hand-built little-endian bytes.
struct Bytes {
    QByteArray b;
    // Keeps the low byte only, which lets u32 pass shifted values without masking them. Each
    // writer returns the object, so a section can be written as one chain in file order.
    Bytes& u8(unsigned v)
    {
        b.append(char(v & 0xFF));
        return *this;
    }
    // Lowest byte first: u32(5) gives 05 00 00 00, and 0x01020304 gives 04 03 02 01.
    Bytes& u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(v >> (8 * i));
        return *this;
    }
    // A name field is 260 bytes, text first and zeros behind: "a.scu" is followed by 255 zeros.
    // The text must not be longer than 260 bytes, or the field grows and every later offset moves.
    Bytes& name(const QByteArray& text)
    {
        b.append(text);
        b.append(QByteArray(260 - text.size(), '\0'));
        return *this;
    }
    Bytes& raw(const QByteArray& r)
    {
        b.append(r);
        return *this;
    }
};

// The body of frame j of the golden set: pixel (x, y) = (j, x, y) with the row fill bytes.
QByteArray goldenBody(int j, const char fill = '\0')
{
    // A row is 5 pixels of 3 bytes plus one fill byte, 16 in all, so a body is 32 bytes. The first
    // byte tells the frame and the other two the place, so a swapped frame, row or column changes
    // the bytes.
    QByteArray body;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
            body.append(char(0x10 + j));
            body.append(char(x));
            body.append(char(y));
        }
        body.append(fill);
    }
    return body;
}

// The section of one set of width 5, height 2, three frames, name "a.scu", laid out by hand.
QByteArray goldenSection(char fill = '\0')
{
    // Order of the fields: set count, width and height, name, frame count, frame bodies. With
    // several sets the sizes of all sets come first, then name, count and bodies set by set. Here
    // that is 4 + 8 + 260 + 4 + 3 * 32 = 372 bytes.
    Bytes s;
    s.u32(1).u32(5).u32(2).name("a.scu").u32(3);
    for (int j = 0; j < 3; ++j)
        s.raw(goldenBody(j, fill));
    return s.b;
}

// Builds through the manager the same set that goldenSection lays out by hand, so the two check
// each other. A failed ASSERT leaves only this helper, not the test that called it.
void makeGoldenSet()
{
    ASSERT_TRUE(g_frameManager.Add(5, 2));
    g_frameManager.SetName(0, QStringLiteral("a.scu"));
    for (int j = 0; j < 3; ++j) {
        // Add already made frame 0, so that one is painted in place and only frames 1 and 2 are
        // created. f is the plain pointer to paint through in both cases; owned holds a new frame
        // until the list takes it.
        CFrameData* f = j == 0 ? g_pFrames->at(0) : nullptr;
        std::unique_ptr<CFrameData> owned;
        if (!f) {
            // Filled with 9, a value no golden pixel starts with, so a pixel the loop below missed
            // would stand out in the saved bytes.
            owned = std::make_unique<CFrameData>(5, 2, std::uint8_t(9), std::uint8_t(9), std::uint8_t(9));
            f = owned.get();
        }
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x)
                setPx(*f, x, y, {std::uint8_t(0x10 + j), std::uint8_t(x), std::uint8_t(y)});
        // Empty for frame 0, which is in the list already and must not be added twice.
        if (owned)
            g_pFrames->push_back(std::move(owned));
    }
}

// Uses EXPECT because a function that returns a value cannot contain ASSERT; after a failed write
// the caller gets whatever the writer holds.
QByteArray save()
{
    gc::ByteWriter w;
    EXPECT_TRUE(g_frameManager.SaveToStream(w));
    return w.take();
}

// What a manager holds, to compare before and after a refused read.
struct Snapshot {
    int count = 0, selected = 0, rows = 0, cols = 0, cur = 0;
    // Compared by address: equality asks for the same list object to be published, not just one
    // with equal frames.
    CFrameList* frames = nullptr;
    // The saved form stands for all sizes and 24-bit pixels at once. The 5-channel lists and the
    // play cursors are not in it, so a test that cares about those has to check them itself.
    QByteArray section;
    QStringList names;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot snapshot()
{
    Snapshot s;
    s.count = g_frameManager.GetCount();
    s.selected = g_frameManager.GetSelected();
    s.rows = theApp.m_rows;
    s.cols = theApp.m_cols;
    s.cur = g_curFrame;
    s.frames = g_pFrames;
    // SaveToStream fails without sets, so the section stays empty then and two snapshots of an
    // empty manager still compare equal.
    if (s.count) {
        gc::ByteWriter w;
        g_frameManager.SaveToStream(w);
        s.section = w.take();
    }
    // Read as strings as well, because the section holds names only after conversion to the file
    // code page and cut to the field.
    for (int i = 0; i < s.count; ++i)
        s.names << g_frameManager.Name(i);
    return s;
}

// Keeps each reported value in order, so a repeated or missing report makes the vector differ.
class RecordingProgress : public gc::ProgressSink {
public:
    void setProgress(int percent) override { values.push_back(percent); }
    std::vector<int> values;
};

} // namespace

// ---------------------------------------------------------------- sets

TEST_F(FrameManager, AddMakesOneBackgroundFrameOfEachKindAndSelectsTheSet)
{
    theApp.m_bgColor = {1, 2, 3};
    theApp.m_bgColorWY = {1, 2, 3, 4, 5};
    ASSERT_TRUE(g_frameManager.Add(7, 3));
    EXPECT_EQ(g_frameManager.GetCount(), 1);
    EXPECT_EQ(g_pFrames, g_frameManager.Frames(0));
    EXPECT_EQ(g_pFramesWY, g_frameManager.FramesWY(0));
    ASSERT_EQ(g_pFrames->size(), 1);
    ASSERT_EQ(g_pFramesWY->size(), 1);
    // Coordinates are (column, row), so (6, 2) is the last pixel of a 7 x 3 frame and shows that
    // the fill reached the end.
    EXPECT_EQ(px(*g_pFrames->at(0), 6, 2), (Px3{1, 2, 3}));
    EXPECT_EQ(px5(*g_pFramesWY->at(0), 6, 2), (Px5{1, 2, 3, 4, 5}));
    EXPECT_EQ(theApp.m_cols, 7);
    EXPECT_EQ(theApp.m_rows, 3);
    EXPECT_EQ(g_frameManager.Name(0), QString());
    // The order counts: the set is selected before the frame bar hears of its new entry, and the
    // number after "added" is the set count.
    EXPECT_EQ(ui.events, (QStringList{"selected 0", "added 1"}));
}

TEST_F(FrameManager, SixteenSetsAndASeventeenthThatChangesNothing)
{
    // Widths 4 to 19 make each set different. Each Add selects its own set, so the last one is
    // selected after the loop.
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(g_frameManager.Add(4 + i, 3));
    // Selects a set in the middle, so a refused Add that still moved the selection or published
    // its size would change the snapshot.
    g_frameManager.Select(5);
    ui.events.clear();
    const Snapshot before = snapshot();
    EXPECT_FALSE(g_frameManager.Add(64, 64));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(g_frameManager.GetCount(), 16);
    EXPECT_EQ(ui.comboEntries, 16);
    EXPECT_TRUE(ui.events.isEmpty());
}

TEST_F(FrameManager, AddRefusesSizesOutsideTheLimits)
{
    // Both sides of the range: zero and negative are refused, and so is 65536, one above the
    // largest size. A width of 65535 is accepted in SetWithoutFramesGetsOneBackgroundFrame.
    const struct {
        int w, h;
    } cases[] = {{0, 5}, {5, 0}, {-1, 5}, {65536, 1}, {1, 65536}};
    for (const auto& c : cases)
        EXPECT_FALSE(g_frameManager.Add(c.w, c.h)) << c.w << "x" << c.h;
    EXPECT_EQ(g_frameManager.GetCount(), 0);
    EXPECT_TRUE(ui.events.isEmpty());
}

TEST_F(FrameManager, DeletingSetZeroOfThreeSelectsTheFormerSetOne)
{
    // Three different sizes, so after the sets move down each one can be told by its width and
    // height.
    ASSERT_TRUE(g_frameManager.Add(3, 2));
    ASSERT_TRUE(g_frameManager.Add(5, 4));
    ASSERT_TRUE(g_frameManager.Add(2, 6));
    g_frameManager.SetName(1, QStringLiteral("second.scu"));
    // The list addresses are kept to show that deleting a set moves the later lists down one place
    // as the same objects, without copying frames.
    CFrameList* second = g_frameManager.Frames(1);
    CFrameListWY* secondWY = g_frameManager.FramesWY(1);
    paintPattern(*second->at(0));
    second->push_back(std::make_unique<CFrameData>(5, 4, nullptr));
    // The cursors belong to the slot and not to the set: after the delete slot 0 still holds 7,
    // although the set now there had 8 beside it before.
    g_frameManager.m_playCursor = {7, 8, 9};
    // Not zero on purpose: the delete selects a set anew, and that has to bring the current frame
    // back to 0.
    g_curFrame = 1;
    ui.events.clear();

    g_frameManager.Delete(0);
    EXPECT_EQ(g_frameManager.GetCount(), 2);
    EXPECT_EQ(g_frameManager.GetSelected(), 0);
    EXPECT_EQ(g_pFrames, second);
    EXPECT_EQ(g_pFramesWY, secondWY);
    EXPECT_EQ(g_pFrames->size(), 2);
    EXPECT_EQ(px(*g_pFrames->at(0), 4, 3), patternPx(4, 3));
    EXPECT_EQ(g_frameManager.Name(0), QStringLiteral("second.scu"));
    EXPECT_EQ(g_frameManager.Width(0), 5);
    EXPECT_EQ(g_frameManager.Height(0), 4);
    EXPECT_EQ(theApp.m_cols, 5);
    EXPECT_EQ(theApp.m_rows, 4);
    EXPECT_EQ(g_curFrame, 0);
    // The former set 2, of width 2, has moved to index 1, so the whole tail shifts and not only
    // the next set.
    EXPECT_EQ(g_frameManager.Width(1), 2);
    EXPECT_EQ(g_frameManager.m_playCursor[0], 7) << "playback cursors stay in their slots";
    // The entry is removed from the frame bar before the selection is told. In the other order
    // "selected 0" would still refer to the old numbering.
    EXPECT_EQ(ui.events, (QStringList{"removed", "selected 0"}));
    EXPECT_EQ(ui.comboEntries, 2);
    EXPECT_EQ(ui.comboShown, 0);
}

TEST_F(FrameManager, DeletesThatDeleteNothing)
{
    ASSERT_TRUE(g_frameManager.Add(3, 2));
    ui.events.clear();
    g_frameManager.Delete(0);
    EXPECT_EQ(g_frameManager.GetCount(), 1) << "the only set stays";
    ASSERT_TRUE(g_frameManager.Add(3, 3));
    ASSERT_TRUE(g_frameManager.Add(3, 4));
    ui.events.clear();
    const Snapshot before = snapshot();
    // With three sets, 3 is the first index past the end; 15 and 16 lie on the two sides of the
    // 16-set limit. -1 is left out because Delete takes it as all sets.
    for (int index : {3, 5, 15, 16, 100}) {
        g_frameManager.Delete(index);
        EXPECT_EQ(snapshot(), before) << index;
    }
    EXPECT_TRUE(ui.events.isEmpty());
}

TEST_F(FrameManager, DeleteAllLeavesNothingPublished)
{
    ASSERT_TRUE(g_frameManager.Add(3, 2));
    ASSERT_TRUE(g_frameManager.Add(4, 2));
    // -1 deletes every set, including the last one, which Delete(0) refuses to remove.
    g_frameManager.Delete(-1);
    EXPECT_EQ(g_frameManager.GetCount(), 0);
    EXPECT_EQ(g_pFrames, nullptr);
    EXPECT_EQ(g_pFramesWY, nullptr);
    EXPECT_EQ(ui.comboEntries, 0);
    // With no list published the hand-out returns null instead of reaching through the null
    // pointer.
    EXPECT_EQ(NextFrame(0, 0, 1, 1, 0), nullptr);
}

TEST_F(FrameManager, SelectPublishesTheSetAndIgnoresOtherIndexes)
{
    ASSERT_TRUE(g_frameManager.Add(3, 2));
    ASSERT_TRUE(g_frameManager.Add(9, 8));
    g_curFrame = 0;
    // Add selected set 1, so this is a real change and both size fields have to follow it.
    g_frameManager.Select(0);
    EXPECT_EQ(theApp.m_cols, 3);
    EXPECT_EQ(theApp.m_rows, 2);
    g_curFrame = 0;
    ui.events.clear();
    const Snapshot before = snapshot();
    // 2 is the first index past the two sets. -1 has no special meaning here, unlike in Delete.
    g_frameManager.Select(2);
    g_frameManager.Select(-1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(ui.events.isEmpty());
}

TEST_F(FrameManager, EnsureFramesWYBuildsAMissingListFromThe24BitFrames)
{
    // With the W channel off, Load makes no 5-channel list, which is the state EnsureFramesWY has
    // to repair.
    theApp.m_useW = 0;
    const QByteArray rBytes = goldenSection();
    gc::ByteReader r(rBytes);
    ASSERT_TRUE(g_frameManager.Load(r));
    g_frameManager.Select(0);
    EXPECT_EQ(g_pFramesWY, nullptr) << "read without a W channel";
    EXPECT_EQ(NextFrameWY(0, 0, 1, 1, 0), nullptr);
    // The first three bytes are zero and the last two are not, so the result shows the source of
    // each: pixel (4, 1) of frame 2 becomes 0x12, 4, 1 from the 24-bit frame, then 0x44, 0x55 from
    // this colour.
    theApp.m_bgColorWY = {0, 0, 0, 0x44, 0x55};
    ASSERT_NE(g_frameManager.EnsureFramesWY(0), nullptr);
    // The list was built for the selected set, so the published pointer has to change from null to
    // the new list in the same call.
    ASSERT_EQ(g_pFramesWY, g_frameManager.FramesWY(0));
    ASSERT_EQ(g_pFramesWY->size(), 3);
    EXPECT_EQ(px5(*g_pFramesWY->at(2), 4, 1), (Px5{0x12, 4, 1, 0x44, 0x55}));
    EXPECT_EQ(g_frameManager.EnsureFramesWY(5), nullptr);
}

// ---------------------------------------------------------------- the section

TEST_F(FrameManager, AdoptTakesOverTheStagedSetsInOneStepAndSelectsSetZero)
{
    theApp.m_useW = 0;
    // The second Add leaves set 1 selected with size 3 x 3. The checks on the staging manager
    // below rely on that: old1 and 3 x 3 must stay published until Adopt.
    ASSERT_TRUE(g_frameManager.Add(8, 8));
    ASSERT_TRUE(g_frameManager.Add(3, 3));
    g_frameManager.SetName(0, QStringLiteral("old0.scu"));
    g_frameManager.SetName(1, QStringLiteral("old1.scu"));
    // 5 here and 9 in the staged manager: after the hand-over each value must be found on the
    // other side.
    g_frameManager.m_playCursor[0] = 5;
    CFrameList* old0 = g_frameManager.Frames(0);
    CFrameList* old1 = g_frameManager.Frames(1);
    CFrameListWY* oldWY0 = g_frameManager.FramesWY(0);
    ui.events.clear();
    const int comboBefore = ui.comboEntries;

    CFrameList* new0 = nullptr;
    CFrameList* new1 = nullptr;
    CFrameListWY* newWY1 = nullptr;
    {
        // Lives only in this block. At its end it is destroyed together with the old sets it
        // received, and the checks after the block then show that the adopted sets do not depend
        // on it.
        CFrameManager staged(CFrameManager::Use::Staging);
        // Read without the W channel: the set has no 5-channel list.
        const QByteArray section = goldenSection();
        gc::ByteReader r(section);
        ASSERT_TRUE(staged.Load(r));
        // A set handed in with its own lists keeps them.
        CFrameList frames;
        frames.push_back(std::make_unique<CFrameData>(4, 6, std::uint8_t(1), std::uint8_t(2), std::uint8_t(3)));
        frames.push_back(std::make_unique<CFrameData>(4, 6, std::uint8_t(4), std::uint8_t(5), std::uint8_t(6)));
        auto wy = std::make_unique<CFrameListWY>();
        wy->push_back(std::make_unique<CFrameDataWY>(4, 6, nullptr));
        wy->push_back(std::make_unique<CFrameDataWY>(4, 6, nullptr));
        // The address is taken while wy still owns the list; after the move below wy no longer
        // points at it.
        CFrameListWY* wyList = wy.get();
        ASSERT_TRUE(staged.AddSet(4, 6, QStringLiteral("b.scu"), std::move(frames), std::move(wy)));
        // Select works on the staging manager's own state only. Adopt later selects set 0,
        // whatever was selected here.
        staged.Select(1);
        staged.m_playCursor[0] = 9;

        EXPECT_TRUE(ui.events.isEmpty()) << "a staging manager tells the frame bar nothing";
        EXPECT_EQ(g_pFrames, old1) << "a staging manager publishes nothing";
        EXPECT_EQ(theApp.m_cols, 3);
        EXPECT_EQ(theApp.m_rows, 3);
        ASSERT_EQ(staged.GetCount(), 2);
        EXPECT_EQ(staged.FramesWY(0), nullptr);
        EXPECT_EQ(staged.FramesWY(1), wyList);
        // Kept from before the hand-over, so the later comparisons prove that the list objects
        // themselves changed owner and their frames were not copied.
        new0 = staged.Frames(0);
        new1 = staged.Frames(1);
        newWY1 = staged.FramesWY(1);

        // An exchange: sets, names, sizes and cursors trade places, so the old sets are still
        // whole in the staged manager and are freed when it goes.
        g_frameManager.Adopt(staged);

        // The staged manager holds what the document held.
        ASSERT_EQ(staged.GetCount(), 2);
        EXPECT_EQ(staged.Frames(0), old0);
        EXPECT_EQ(staged.Frames(1), old1);
        EXPECT_EQ(staged.FramesWY(0), oldWY0);
        EXPECT_EQ(staged.Name(0), QStringLiteral("old0.scu"));
        EXPECT_EQ(staged.Name(1), QStringLiteral("old1.scu"));
        EXPECT_EQ(staged.Width(0), 8);
        EXPECT_EQ(staged.m_playCursor[0], 5);
    }
    // Dropping the staged manager with the old sets leaves the published ones alone.
    ASSERT_EQ(g_frameManager.GetCount(), 2);
    EXPECT_EQ(g_frameManager.Frames(0), new0);
    EXPECT_EQ(g_frameManager.Frames(1), new1);
    EXPECT_EQ(g_frameManager.FramesWY(0), nullptr) << "a set read without W stays without a 5-channel list";
    EXPECT_EQ(g_frameManager.FramesWY(1), newWY1);
    EXPECT_EQ(g_frameManager.Name(0), QStringLiteral("a.scu"));
    EXPECT_EQ(g_frameManager.Name(1), QStringLiteral("b.scu"));
    EXPECT_EQ(g_frameManager.Width(1), 4);
    EXPECT_EQ(g_frameManager.Height(1), 6);
    ASSERT_EQ(g_frameManager.Frames(0)->size(), 3);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(bodyBytes(*g_frameManager.Frames(0)->at(j)), goldenBody(j)) << j;
    // Still the two frames handed to AddSet; no background frame is added to a list that has
    // frames.
    EXPECT_EQ(g_frameManager.Frames(1)->size(), 2);
    EXPECT_EQ(g_frameManager.m_playCursor[0], 9);

    // Set 0 is selected with its own size.
    EXPECT_EQ(g_frameManager.GetSelected(), 0);
    EXPECT_EQ(g_pFrames, new0);
    // Set 0 came without a 5-channel list, so null is published and the old list is no longer
    // reachable through the pointer.
    EXPECT_EQ(g_pFramesWY, nullptr);
    EXPECT_EQ(g_curFrame, 0);
    EXPECT_EQ(theApp.m_cols, 5);
    EXPECT_EQ(theApp.m_rows, 2);

    // The frame bar heard of the hand-over once: the combo rebuilt, set 0 selected.
    EXPECT_EQ(comboBefore, 2);
    // The old entries must be cleared before the new ones are added, else the combo would count on
    // from the two it had. The selection comes last, when entry 0 exists.
    EXPECT_EQ(ui.events, (QStringList{"cleared", "added 1", "added 2", "selected 0"}));
    EXPECT_EQ(ui.comboEntries, 2);
}

TEST_F(FrameManager, AddSetRefusesWithoutTakingTheLists)
{
    CFrameManager staged(CFrameManager::Use::Staging);
    CFrameList frames;
    frames.push_back(std::make_unique<CFrameData>(2, 2, nullptr));
    auto wy = std::make_unique<CFrameListWY>();
    // Width 0 is refused. std::move by itself moves nothing, so frames and wy can still be
    // inspected: AddSet must check before it takes, and the caller keeps both lists when it
    // returns false.
    EXPECT_FALSE(staged.AddSet(0, 2, QString(), std::move(frames), std::move(wy)));
    EXPECT_EQ(frames.size(), 1);
    EXPECT_NE(wy, nullptr);
    EXPECT_EQ(staged.GetCount(), 0);

    // Empty lists give one background frame of each kind present.
    theApp.m_bgColor = {7, 8, 9};
    // An empty frame list is filled with one frame, but a null 5-channel pointer means the set has
    // no such list and stays null.
    CFrameList none;
    std::unique_ptr<CFrameListWY> noWY;
    ASSERT_TRUE(staged.AddSet(3, 2, QString(), std::move(none), std::move(noWY)));
    ASSERT_EQ(staged.Frames(0)->size(), 1);
    EXPECT_EQ(px(*staged.Frames(0)->at(0), 2, 1), (Px3{7, 8, 9}));
    EXPECT_EQ(staged.FramesWY(0), nullptr);
    EXPECT_TRUE(ui.events.isEmpty());
    EXPECT_EQ(g_pFrames, nullptr);
}

TEST_F(FrameManager, SectionGoldenBytes)
{
    makeGoldenSet();
    const QByteArray bytes = save();
    // Set count, one pair of sizes, name field, frame count, then three bodies of 2 rows of 16
    // bytes.
    EXPECT_EQ(bytes.size(), 4 + 8 + 260 + 4 + 3 * 32);
    EXPECT_EQ(bytes.size(), 372);
    EXPECT_EQ(gctest::hex(bytes), gctest::hex(goldenSection()));
    // SectionBytes has to agree with what is really written; a field added to the section must be
    // counted there too.
    EXPECT_EQ(g_frameManager.SectionBytes(), 372u);
    // The fields at their offsets.
    EXPECT_EQ(bytes.mid(0, 4), QByteArray::fromHex("01000000"));
    EXPECT_EQ(bytes.mid(4, 8), QByteArray::fromHex("0500000002000000"));
    EXPECT_EQ(bytes.mid(12, 5), QByteArray("a.scu"));
    EXPECT_EQ(bytes.mid(17, 255), QByteArray(255, '\0'));
    // 4 + 8 + 260 = 272 is the frame count, and the first body follows at 276.
    EXPECT_EQ(bytes.mid(272, 4), QByteArray::fromHex("03000000"));
    EXPECT_EQ(bytes.mid(276, 32), goldenBody(0));
    // Byte 15 is the fill byte of row 0 and byte 31 that of row 1; both are written as zero.
    EXPECT_EQ(bytes[276 + 15], '\0');
    EXPECT_EQ(bytes[276 + 31], '\0');
}

TEST_F(FrameManager, FileAndStreamGetTheSameBytes)
{
    makeGoldenSet();
    gctest::ScratchDir dir;
    QFile f(dir.file("set.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("HEAD"); // the section starts where the file stands
    ASSERT_TRUE(g_frameManager.Save(f));
    f.close();
    EXPECT_EQ(dir.read("set.bin"), QByteArray("HEAD") + goldenSection());

    // The file must be the only source of the set read next, and an added set would otherwise land
    // at index 1.
    g_frameManager.Delete(-1);
    QFile in(dir.file("set.bin"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Skips "HEAD". Load reads from the place where the file stands, just as Save writes there.
    in.seek(4);
    ASSERT_TRUE(g_frameManager.Load(in));
    // The read takes exactly the section's bytes, so data stored behind it can be read next.
    EXPECT_TRUE(in.atEnd());
    g_frameManager.Select(0);
    EXPECT_EQ(save(), goldenSection());

    // The manager holds a set at this point, so the refusal comes from the file that cannot be
    // written and not from an empty manager.
    QFile readOnly(dir.file("set.bin"));
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_FALSE(g_frameManager.Save(readOnly));
}

TEST_F(FrameManager, HandMadeSectionReadsIntoTheSameFramesAndName)
{
    // Fill bytes that are not zero in the file come back as zero.
    const QByteArray rBytes = goldenSection('\x5A');
    gc::ByteReader r(rBytes);
    ASSERT_TRUE(g_frameManager.Load(r));
    EXPECT_TRUE(r.atEnd());
    // Load adds the set to the frame bar but selects nothing, so no "selected" event appears.
    EXPECT_EQ(ui.events, (QStringList{"added 1"}));
    ASSERT_EQ(g_frameManager.GetCount(), 1);
    EXPECT_EQ(g_pFrames, nullptr) << "the caller selects";
    g_frameManager.Select(0);
    EXPECT_EQ(g_frameManager.Name(0), QStringLiteral("a.scu"));
    EXPECT_EQ(theApp.m_cols, 5);
    EXPECT_EQ(theApp.m_rows, 2);
    ASSERT_EQ(g_pFrames->size(), 3);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(bodyBytes(*g_pFrames->at(j)), goldenBody(j)) << j;
    // Saved again with zero fill: the 0x5A bytes are dropped when read and do not travel through
    // the manager.
    EXPECT_EQ(save(), goldenSection());
}

TEST_F(FrameManager, ReadingAppendsToTheSetsPresentWithinTheLimit)
{
    ASSERT_TRUE(g_frameManager.Add(8, 8));
    const QByteArray rBytes = goldenSection();
    gc::ByteReader r(rBytes);
    ASSERT_TRUE(g_frameManager.Load(r));
    EXPECT_EQ(g_frameManager.GetCount(), 2);
    // The set that was selected stays selected; the set read is only added behind it.
    EXPECT_EQ(g_frameManager.GetSelected(), 0);
    EXPECT_EQ(g_frameManager.Width(1), 5);

    // Two sets are there, so these 14 bring the count to 16 and leave no room for the section's
    // one set.
    for (int i = 2; i < 16; ++i)
        ASSERT_TRUE(g_frameManager.Add(2, 2));
    const Snapshot before = snapshot();
    const QByteArray fullBytes = goldenSection();
    gc::ByteReader full(fullBytes);
    EXPECT_FALSE(g_frameManager.Load(full)) << "16 sets present";
    EXPECT_EQ(snapshot(), before);
}

TEST_F(FrameManager, BadSectionsAreRefusedAndChangeNothing)
{
    const QByteArray body0 = goldenBody(0);
    // Builds a one-set section whose frame count k need not fit the data given, so each case can
    // be wrong in one place only.
    auto oneSet = [&](std::uint32_t w, std::uint32_t h, std::uint32_t k, const QByteArray& data) {
        Bytes s;
        s.u32(1).u32(w).u32(h).name("x").u32(k).raw(data);
        return s.b;
    };
    // The first set is complete, so this also shows that a good set read before the bad one is not
    // kept.
    QByteArray twoSets;
    {
        Bytes s;
        s.u32(2).u32(5).u32(2).u32(5).u32(2).name("a").u32(1).raw(body0).name("b").u32(2).raw(body0);
        twoSets = s.b; // the second set is one frame short
    }
    // Complete except for its set count: 17 sizes of 1 x 1, then 17 names with no frames. Nothing
    // is cut short, so only the limit of 16 can refuse it.
    QByteArray seventeen;
    {
        Bytes s;
        s.u32(17);
        for (int i = 0; i < 17; ++i)
            s.u32(1).u32(1);
        for (int i = 0; i < 17; ++i)
            s.name("").u32(0);
        seventeen = s.b;
    }
    // The zero and 65536 sizes come with no frames, so the size check itself must refuse them and
    // not a lack of data. At 65535 x 65535 the one background frame alone would take 196608 *
    // 65535 bytes, about 12.9 GB. Of the two late cuts, 100 ends inside the name, which spans
    // bytes 12 to 271, and 273 leaves one byte of the frame count.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"count cut short", QByteArray::fromHex("0100")},
        {"no sets", QByteArray::fromHex("00000000")},
        {"17 sets", seventeen},
        {"huge set count", QByteArray::fromHex("ffffffff")},
        {"sizes missing", QByteArray::fromHex("01000000050000")},
        {"width -1", oneSet(0xFFFFFFFFu, 2, 1, body0)},
        {"width 0", oneSet(0, 2, 0, {})},
        {"height 0", oneSet(5, 0, 0, {})},
        {"width 65536", oneSet(65536, 1, 0, {})},
        {"height 65536", oneSet(1, 65536, 0, {})},
        {"frame data one byte short", oneSet(5, 2, 1, body0.left(31))},
        {"frame count past the data", oneSet(5, 2, 2, body0)},
        {"frame count that overflows 32 bits", oneSet(65535, 65535, 0xFFFFFFFFu, body0)},
        {"no frames in a set larger than any file holds", oneSet(65535, 65535, 0, {})},
        {"cut inside the name", goldenSection().left(100)},
        {"cut before the frame count", goldenSection().left(273)},
        {"second set short", twoSets},
    };
    // Two sets, one named and one painted, give the snapshot something to lose in each field it
    // compares.
    ASSERT_TRUE(g_frameManager.Add(3, 3));
    ASSERT_TRUE(g_frameManager.Add(4, 2));
    g_frameManager.SetName(1, QStringLiteral("keep.scu"));
    paintPattern(*g_pFrames->at(0));
    ui.events.clear();
    const Snapshot before = snapshot();
    for (const auto& c : cases) {
        gc::ByteReader r(c.bytes);
        EXPECT_FALSE(g_frameManager.Load(r)) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }
    EXPECT_TRUE(ui.events.isEmpty());

    // Every cut of a good section is refused, from a reader and from a file.
    const QByteArray good = goldenSection();
    gctest::ScratchDir dir;
    // Lengths 0 to 371; the full 372 bytes would be accepted and are left out. ASSERT stops at the
    // first wrong length, before a set taken by mistake can upset the later ones.
    for (int len = 0; len < good.size(); ++len) {
        const QByteArray cut = good.left(len);
        gc::ByteReader r(cut);
        ASSERT_FALSE(g_frameManager.Load(r)) << len;
        dir.write("cut.bin", good.left(len));
        QFile f(dir.file("cut.bin"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_FALSE(g_frameManager.Load(f)) << len;
        // A refused read must put the position back, so the caller can try the same bytes another
        // way.
        EXPECT_EQ(f.pos(), 0) << "the file goes back to where it was";
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(FrameManager, SetWithoutFramesGetsOneBackgroundFrame)
{
    theApp.m_bgColor = {7, 8, 9};
    Bytes s;
    // 65535 is the largest width and one row keeps the frame small, so this set is accepted where
    // 65535 x 65535 without frames is not.
    s.u32(1).u32(65535).u32(1).name("").u32(0);
    const QByteArray rBytes = s.b;
    gc::ByteReader r(rBytes);
    ASSERT_TRUE(g_frameManager.Load(r));
    g_frameManager.Select(0);
    ASSERT_EQ(g_pFrames->size(), 1);
    // (65534, 0) is the last pixel of the row, so the fill covered the whole width.
    EXPECT_EQ(px(*g_pFrames->at(0), 65534, 0), (Px3{7, 8, 9}));
}

TEST_F(FrameManager, WhatAReadTakesFromTheHeapIsBoundedByTheSectionsBytes)
{
    // Every frame is an object of its own with a 5-channel twin: a set of many 1 x 1 frames
    // costs far more than its 4 bytes a frame. Past the bound the section is refused before
    // its frames are made; within it a read takes at most what the bound gives.
    theApp.m_useW = 1;
    struct Case {
        int width, height;
        std::uint32_t frames;
        bool accepted;
    };
    const std::uint64_t allowance = CFrameManager::kReadHeapAllowance;
    // At 4 bytes a frame the first case is a section of about 2.4 MB and is refused; the second,
    // about 400 KB, passes. The third has 40 frames of 12288 bytes, where the pixels outweigh the
    // cost of the objects.
    for (const Case c : {Case{1, 1, 600000, false}, Case{1, 1, 100000, true}, Case{64, 64, 40, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.frames);
        // Widened before the multiplication, so body * frames is not worked out in int.
        const qsizetype body = qsizetype(CFrameData::Stride(c.width)) * c.height;
        Bytes s;
        s.u32(1).u32(c.width).u32(c.height).name("tiny").u32(c.frames);
        s.b.append(QByteArray(body * c.frames, '\x11'));
        CFrameManager staged(CFrameManager::Use::Staging);
        // Created after the section's bytes and the manager, so that what is measured is the read
        // and not the setting up.
        gctest::HeapPeak heap;
        gc::ByteReader r(s.b);
        ASSERT_EQ(staged.Load(r), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(staged.Frames(0)->size(), int(c.frames));
            ASSERT_NE(staged.FramesWY(0), nullptr);
            EXPECT_EQ(staged.FramesWY(0)->size(), int(c.frames));
        } else {
            EXPECT_EQ(staged.GetCount(), 0);
        }
        // Where the heap cannot be measured, the checks above on acceptance and frame counts still
        // run.
        if (gctest::HeapPeak::available()) {
            EXPECT_LE(heap.bytes(), CFrameManager::kReadHeapPerByte * std::uint64_t(s.b.size()) + allowance);
            if (!c.accepted) {
                // One MiB is less than the refused section itself, so not even a copy of its data
                // fits; the refusal has to come from the counts alone.
                EXPECT_LT(heap.bytes(), 1u << 20) << "nothing is made for a refused set";
            }
        }
    }
}

TEST_F(FrameManager, SetsOfDifferentSizesInWModeGetTheirOwnTwins)
{
    // The published size is set to one that neither set has. A twin sized from these globals and
    // not from its own frame would fail the size checks below.
    theApp.m_cols = 64;
    theApp.m_rows = 64;
    theApp.m_useW = 1;
    theApp.m_blackWhite = true;
    Bytes s;
    // Both pairs of sizes, 5 x 2 and 3 x 3, stand before the first name.
    s.u32(2).u32(5).u32(2).u32(3).u32(3);
    s.name("one").u32(1).raw(goldenBody(0));
    QByteArray body3;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            body3.append(char(0)).append(char(0)).append(char(255));
        // Three pixels take 9 bytes, and the row is filled up to 12, the next multiple of 4.
        body3.append(3, '\0');
    }
    s.name("two").u32(2).raw(body3).raw(body3);
    const QByteArray rBytes = s.b;
    gc::ByteReader r(rBytes);
    ASSERT_TRUE(g_frameManager.Load(r));
    ASSERT_EQ(g_frameManager.GetCount(), 2);
    for (int set = 0; set < 2; ++set) {
        const CFrameList& frames = *g_frameManager.Frames(set);
        const CFrameListWY* wy = g_frameManager.FramesWY(set);
        ASSERT_NE(wy, nullptr);
        ASSERT_EQ(wy->size(), frames.size());
        for (int j = 0; j < frames.size(); ++j) {
            const CFrameData& f = *frames.at(j);
            const CFrameDataWY& w = *wy->at(j);
            ASSERT_EQ(w.Width(), f.Width());
            ASSERT_EQ(w.Height(), f.Height());
            for (int y = 0; y < f.Height(); ++y)
                for (int x = 0; x < f.Width(); ++x) {
                    const Px3 c = px(f, x, y);
                    // In black-and-white mode the grey value goes into the fourth channel and the
                    // others stay zero.
                    EXPECT_EQ(px5(w, x, y), (Px5{0, 0, 0, GrayOf(c[0], c[1], c[2]), 0}));
                }
        }
    }
    EXPECT_EQ(px(*g_frameManager.Frames(1)->at(1), 2, 2), (Px3{0, 0, 255})) << "24-bit frames are not greyed";
    // A plain number beside the loop above: the loop takes its expected value from GrayOf and
    // would follow a change there, while 76 would not.
    EXPECT_EQ(px5(*g_frameManager.FramesWY(1)->at(1), 2, 2), (Px5{0, 0, 0, 76, 0}));
}

TEST_F(FrameManager, NamesGoThroughTheFileCodePage)
{
    // The code page is one setting for the whole process, so it is put back at the end for the
    // tests that follow.
    const gc::CodePage saved = gc::fileCodePage();
    gc::setFileCodePage(gc::CodePage::CP936);
    ASSERT_TRUE(g_frameManager.Add(1, 1));
    g_frameManager.SetName(0, QStringLiteral("造型.scu"));
    const QByteArray bytes = save();
    // Two bytes for each Chinese character, four for ".scu", then the first zero of the field: 9
    // bytes from offset 12.
    EXPECT_EQ(bytes.mid(12, 9), QByteArray::fromHex("d4ecd0cd2e73637500"));
    // A name the code page cannot hold is written in its converted form.
    g_frameManager.SetName(0, QStringLiteral("a\u00E9.scu"));
    const QByteArray lossy = save();
    // The sets are removed so that index 0 can only be the set read back.
    g_frameManager.Delete(-1);
    gc::ByteReader r(bytes);
    ASSERT_TRUE(g_frameManager.Load(r));
    EXPECT_EQ(g_frameManager.Name(0), QStringLiteral("造型.scu"));
    g_frameManager.Delete(-1);
    gc::ByteReader r2(lossy);
    ASSERT_TRUE(g_frameManager.Load(r2));
    // The expected name is worked out by the same two conversions, so the test asks for a faithful
    // round trip and does not fix what the code page makes of the accented letter.
    EXPECT_EQ(g_frameManager.Name(0), gc::fromAnsi(gc::toAnsi(QStringLiteral("a\u00E9.scu"))));
    // A long name is cut so that the field keeps its terminating zero.
    g_frameManager.SetName(0, QString(300, QChar(u'造')));
    const QByteArray longName = save();
    EXPECT_EQ(longName[12 + 259], '\0');
    gc::setFileCodePage(saved);
}

TEST_F(FrameManager, MiniModeWritesCompactedFramesWholeAndKeepsThemCompacted)
{
    theApp.m_mini = true;
    theApp.m_bgColor = {0xB0, 0xB1, 0xB2};
    // Cells are given as (row, column) with row 0 at the bottom of the picture, while pixels are
    // stored from the top line down: with height 2, row r is stored at y = 1 - r.
    wireCells({{0, 0}, {1, 4}});
    makeGoldenSet();
    // Source and target are the same frame, so each one is compacted in place and gives up its
    // pixel body.
    for (int j = 0; j < 3; ++j)
        CompactFrame(g_pFrames->at(j), g_pFrames->at(j));
    const QByteArray bytes = save();
    ASSERT_EQ(bytes.size(), 372);
    for (int j = 0; j < 3; ++j) {
        // Checked after the save: the writer rebuilds the pixels for the file only and does not
        // leave the frame expanded.
        EXPECT_FALSE(g_pFrames->at(j)->HasBody());
        // Starts as zeros so that the fill byte at the end of each 16-byte row is right without
        // being set; the loops write only the 15 pixel bytes.
        QByteArray want(32, '\0');
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x) {
                // (row 0, col 0) is stored (0, 1); (row 1, col 4) is stored (4, 0).
                const bool wired = (x == 0 && y == 1) || (x == 4 && y == 0);
                // Compaction keeps only the colours of wired cells, so the rest come back as
                // background. For frame 1 pixel (4, 0) is wired and gives 11 04 00, while (0, 0)
                // gives b0 b1 b2.
                const Px3 c = wired ? Px3{std::uint8_t(0x10 + j), std::uint8_t(x), std::uint8_t(y)}
                                    : Px3{0xB0, 0xB1, 0xB2};
                for (int i = 0; i < 3; ++i)
                    want[16 * y + 3 * x + i] = char(c[std::size_t(i)]);
            }
        EXPECT_EQ(gctest::hex(bytes.mid(276 + 32 * j, 32)), gctest::hex(want)) << j;
    }
}

TEST_F(FrameManager, MiniModeWritesOtherLayoutsLampBuffersWithoutAMaskInBackground)
{
    theApp.m_mini = true;
    theApp.m_bgColor = {0xB0, 0xB1, 0xB2};
    wireCells({{0, 0}});
    ASSERT_TRUE(g_frameManager.Add(2, 1));
    g_frameManager.SetName(0, QStringLiteral("other.scu"));
    paintPattern(*g_pFrames->at(0));
    CompactFrame(g_pFrames->at(0), g_pFrames->at(0));
    // Without the mask the stored colours cannot be matched to cells, so even the wired pixel has
    // to be written as background.
    g_pFrames->at(0)->SetLampsMask(nullptr); // cells unknown
    // Makes the set to be written first an unselected one, so its frame cannot be rebuilt from the
    // layout now in use.
    ASSERT_TRUE(g_frameManager.Add(3, 1)); // selected, another layout
    const QByteArray bytes = save();
    // Set count, two pairs of sizes, the first name and its frame count: 284 bytes. The body
    // behind them is 2 pixels, 6 bytes, filled up to 8.
    const int firstBody = 4 + 16 + 260 + 4;
    EXPECT_EQ(bytes.mid(firstBody, 8), QByteArray::fromHex("b0b1b2b0b1b20000"));
}

TEST_F(FrameManager, ProgressIsReportedPerFrameWhenItChanges)
{
    RecordingProgress progress;
    gc::setProgressSink(&progress);
    makeGoldenSet();
    save();
    // The value is the part already done when a frame starts: 0, 1 and 2 of 3 frames give 0, 33
    // and 66. 100 is not reported.
    EXPECT_EQ(progress.values, (std::vector<int>{0, 33, 66}));
    progress.values.clear();
    g_frameManager.Delete(-1);
    const QByteArray rBytes = goldenSection();
    gc::ByteReader r(rBytes);
    ASSERT_TRUE(g_frameManager.Load(r));
    EXPECT_EQ(progress.values, (std::vector<int>{0, 33, 66}));
    // The sink is a local object, so the pointer to it must be withdrawn before the test returns.
    gc::setProgressSink(nullptr);
}

TEST_F(FrameManager, NothingToWriteWithoutSets)
{
    gc::ByteWriter w;
    // Not even a zero set count is written, which fits Load refusing a section with no sets.
    EXPECT_FALSE(g_frameManager.SaveToStream(w));
    EXPECT_EQ(w.size(), 0u);
}

// ---------------------------------------------------------------- NextFrame

TEST_F(NextFrameTest, InsertAtTheLastFrameAppendsABackgroundFrame)
{
    frames(2);
    g_curFrame = 1;
    // The four numbers are left, top, right and bottom of a rectangle; the last argument asks for
    // a copy. At 0 in insert mode the new frame is plain background. The current frame moves on to
    // the new one.
    CFrameData* f = NextFrame(0, 0, 6, 4, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(g_curFrame, 2);
    ASSERT_EQ(g_pFrames->size(), 3);
    EXPECT_EQ(g_pFrames->at(2), f);
    EXPECT_EQ(px(*f, 5, 3), (Px3{0x0B, 0x0C, 0x0D}));
    // Six pixels take 18 bytes, so byte 18 is the first one behind them in the row.
    EXPECT_EQ(f->Row(0)[18], 0) << "padding";
}

TEST_F(NextFrameTest, InsertAfterTheCurrentFrameMovesTheOthersUp)
{
    frames(3);
    // The address shows that the old frame 1 itself moved to index 2.
    CFrameData* old1 = g_pFrames->at(1);
    g_curFrame = 0;
    CFrameData* f = NextFrame(0, 0, 6, 4, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(g_curFrame, 1);
    EXPECT_EQ(g_pFrames->at(1), f);
    EXPECT_EQ(g_pFrames->at(2), old1);
    EXPECT_EQ(bodyBytes(*f), bodyBytes(*g_pFrames->at(0))) << "a copy of the current frame";
}

TEST_F(NextFrameTest, InsertWithCopyFromACompactedFrameCarriesItsColours)
{
    theApp.m_mini = true;
    // With height 4, cell (0, 0) is stored at pixel (0, 3) and cell (3, 5) at (5, 0), which are
    // the two places checked below.
    wireCells({{0, 0}, {3, 5}});
    frames(1);
    CFrameData* cur = g_pFrames->at(0);
    CompactFrame(cur, cur);
    CFrameData* f = NextFrame(0, 0, 6, 4, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(px(*f, 0, 3), patternPx(0, 3));
    EXPECT_EQ(px(*f, 5, 0), patternPx(5, 0));
    // Not wired, so its painted colour was lost in the compaction and the copy shows background
    // there.
    EXPECT_EQ(px(*f, 1, 1), (Px3{0x0B, 0x0C, 0x0D}));
    // The next compaction keeps those colours for the frame before.
    CompactFrame(f, cur);
    EXPECT_EQ(f->Lamps(), cur->Lamps());
}

TEST_F(NextFrameTest, OverwriteReturnsTheNextExistingFrameUnchanged)
{
    theApp.m_overwrite = 1;
    frames(4);
    g_curFrame = 1;
    CFrameData* next = g_pFrames->at(2);
    // Taken before the call, because the same frame object comes back and there is no other copy
    // to compare with.
    const QByteArray before = bodyBytes(*next);
    EXPECT_EQ(NextFrame(0, 0, 6, 4, 0), next);
    EXPECT_EQ(g_curFrame, 2);
    EXPECT_EQ(g_pFrames->size(), 4);
    EXPECT_EQ(bodyBytes(*next), before);
}

TEST_F(NextFrameTest, OverwriteExpandsACompactedNextFrame)
{
    theApp.m_overwrite = 1;
    theApp.m_mini = true;
    wireCells({{1, 1}});
    frames(3);
    CFrameData* next = g_pFrames->at(1);
    CompactFrame(next, next);
    g_curFrame = 0;
    // The caller is going to draw into the frame, so it needs a body; the object stays the same
    // and only its pixels are rebuilt.
    EXPECT_EQ(NextFrame(0, 0, 6, 4, 0), next);
    ASSERT_TRUE(next->HasBody());
    // Cell (1, 1) is stored at y = 3 - 1 = 2, and salt 1 is that of frame 1.
    EXPECT_EQ(px(*next, 1, 2), patternPx(1, 2, 1));
}

TEST_F(NextFrameTest, OverwriteAtTheLastFrameAppendsACopyWithABlackRectangle)
{
    theApp.m_overwrite = 1;
    frames(2);
    g_curFrame = 1;
    CFrameData* f = NextFrame(1, 1, 3, 2, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(g_curFrame, 2);
    ASSERT_EQ(g_pFrames->size(), 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inRect = x >= 1 && x < 3 && y == 1;
            EXPECT_EQ(px(*f, x, y), (inRect ? Px3{0, 0, 0} : patternPx(x, y, 1))) << x << "," << y;
        }
    // A rectangle past the frame is cut to it.
    g_curFrame = 2;
    CFrameData* g = NextFrame(-5, -5, 100, 100, 1);
    ASSERT_NE(g, nullptr);
    // Cut to the frame, the rectangle covers all of it, so each pixel is zero; the comparison
    // takes in the row filling too.
    EXPECT_EQ(bodyBytes(*g), QByteArray(int(g->BodyBytes()), '\0'));
}

TEST_F(NextFrameTest, ShortMemoryRefusesWithTheMessage)
{
    frames(2);
    // Both modes are tried. In overwrite mode frame 1 exists and could be handed out without a new
    // frame, yet it is refused as well, so the memory check comes first.
    for (const int overwrite : {0, 1}) {
        for (const int load : {99, 100}) {
            theApp.m_overwrite = std::uint8_t(overwrite);
            gc::MemoryProbe::setOverride(load);
            g_curFrame = 0;
            ui.events.clear();
            EXPECT_EQ(NextFrame(0, 0, 6, 4, 0), nullptr);
            EXPECT_EQ(NextFrameWY(0, 0, 6, 4, 0), nullptr);
            // One message for each call, 24-bit and 5-channel alike.
            EXPECT_EQ(ui.events, (QStringList{"memory", "memory"}));
            EXPECT_EQ(g_pFrames->size(), 2);
            EXPECT_EQ(g_pFramesWY->size(), 1);
            EXPECT_EQ(g_curFrame, 0);
        }
    }
    // 98 is the highest load that still passes. The mode is still overwrite from the last round,
    // so the frame returned is the existing frame 1.
    gc::MemoryProbe::setOverride(98);
    EXPECT_NE(NextFrame(0, 0, 6, 4, 0), nullptr);
}

namespace {
// At namespace scope because the reader is given as a plain function, which cannot carry a counter
// of its own.
int g_memInfoReads = 0;
QByteArray countedMemInfo()
{
    ++g_memInfoReads;
    // 500 of 1000 kB available is a load of 50 percent, far from the 99 that refuses.
    return "MemTotal: 1000 kB\nMemAvailable: 500 kB\n";
}
} // namespace

TEST_F(NextFrameTest, AGeneratorsFramesReadTheMemoryStatusNowAndThen)
{
    // 640 frames handed out in a row, from the machine's numbers (no override): the memory
    // status is read about once per 64 frames (or per few milliseconds), not per frame; and a
    // full memory set meanwhile is refused at the next frame.
    gc::MemoryProbe::clearOverride();
    gc::MemoryProbe::setReader(&countedMemInfo);
    // Used only to run its deleter when the test ends, also when the ASSERT in the loop leaves
    // early. The deleter runs only for a pointer that is not null, so the counter's address stands
    // in; nothing is freed.
    const std::unique_ptr<void, void (*)(void*)> restore(&g_memInfoReads,
                                                          [](void*) { gc::MemoryProbe::setReader(nullptr); });
    g_memInfoReads = 0;
    for (int i = 0; i < 640; ++i)
        ASSERT_NE(NextFrame(0, 0, 6, 4, 0), nullptr) << i;
    EXPECT_GE(g_memInfoReads, 1);
    // Once per 64 frames would be 10 reads. The bound is 160 because the time limit can add reads
    // on a slow machine, and a read for each frame would still fail it.
    EXPECT_LT(g_memInfoReads, 640 / 4);
    // The frame Add made plus the 640 inserted ones; the current frame followed each insert.
    EXPECT_EQ(g_pFrames->size(), 641);
    EXPECT_EQ(g_curFrame, 640);
    // Takes effect at the very next call, so a result remembered from an earlier read must not
    // hide it.
    gc::MemoryProbe::setOverride(99);
    ui.events.clear();
    EXPECT_EQ(NextFrame(0, 0, 6, 4, 0), nullptr);
    EXPECT_EQ(ui.events, QStringList{"memory"});
}

TEST_F(NextFrameTest, NoCurrentFrameGivesNullWithoutAMessage)
{
    frames(2);
    // Past the end, before the start, and then an empty list: none of them has a frame to go on
    // from. The silence tells this null from the one for short memory.
    g_curFrame = 5;
    EXPECT_EQ(NextFrame(0, 0, 1, 1, 1), nullptr);
    g_curFrame = -1;
    EXPECT_EQ(NextFrame(0, 0, 1, 1, 0), nullptr);
    g_pFrames->clear();
    g_curFrame = 0;
    theApp.m_overwrite = 1;
    EXPECT_EQ(NextFrame(0, 0, 1, 1, 0), nullptr);
    EXPECT_TRUE(ui.events.isEmpty());
}

TEST_F(NextFrameTest, FiveChannelFramesNeverMoveTheCurrentFrame)
{
    theApp.m_bgColorWY = {1, 2, 3, 4, 5};
    g_curFrame = 0;
    // The new frame goes in at g_curFrame itself and not one behind it, since this function leaves
    // the index as it is. Two calls at 0 therefore give b, a and then the frame from Add.
    CFrameDataWY* a = NextFrameWY(0, 0, 6, 4, 0);
    CFrameDataWY* b = NextFrameWY(0, 0, 6, 4, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(g_curFrame, 0);
    ASSERT_EQ(g_pFramesWY->size(), 3);
    EXPECT_EQ(g_pFramesWY->at(0), b) << "both inserted at the same index";
    EXPECT_EQ(g_pFramesWY->at(1), a);
    EXPECT_EQ(px5(*a, 5, 3), (Px5{1, 2, 3, 4, 5}));
    EXPECT_EQ(a->Width(), 6);

    // With copy: a copy of the frame before the index, as the 24-bit copy is made; just past
    // the last frame, a copy of the last one.
    setPx5(*g_pFramesWY->at(1), 0, 0, {9, 9, 9, 9, 9});
    setPx5(*g_pFramesWY->at(2), 0, 0, {8, 8, 8, 8, 8});
    // Index 2 copies frame 1, the one with nines, and pushes the frame with eights to index 3.
    g_curFrame = 2;
    CFrameDataWY* c = NextFrameWY(0, 0, 6, 4, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(g_pFramesWY->at(2), c);
    EXPECT_EQ(px5(*c, 0, 0), (Px5{9, 9, 9, 9, 9}));
    // The list now has 4 frames, so 4 is the place just past the end: the copy is made from the
    // last frame, with its eights, and appended.
    g_curFrame = 4;
    CFrameDataWY* d = NextFrameWY(0, 0, 6, 4, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(g_pFramesWY->at(4), d);
    EXPECT_EQ(px5(*d, 0, 0), (Px5{8, 8, 8, 8, 8}));
    // With 5 frames there is a gap before 9 and no frame at 8 to copy from.
    g_curFrame = 9;
    EXPECT_EQ(NextFrameWY(0, 0, 6, 4, 1), nullptr) << "past the end of the list";
    EXPECT_EQ(g_curFrame, 9);
}

TEST_F(NextFrameTest, FiveChannelOverwrite)
{
    theApp.m_overwrite = 1;
    auto& wy = *g_pFramesWY;
    wy.push_back(std::make_unique<CFrameDataWY>(6, 4, nullptr));
    wy.push_back(std::make_unique<CFrameDataWY>(6, 4, nullptr));
    // Frame i carries i + 1 at (2, 2), so a copy tells which frame it was made from.
    for (int i = 0; i < 3; ++i)
        setPx5(*wy.at(i), 2, 2, {std::uint8_t(i + 1), 0, 0, 0, 0});
    setPx5(*wy.at(1), 0, 0, {7, 7, 7, 7, 7});

    g_curFrame = 1;
    EXPECT_EQ(NextFrameWY(0, 0, 6, 4, 0), wy.at(1)) << "an existing frame before the last";
    // NextFrame moves on from the current frame, but here the frame at the index itself is
    // returned, so 2 still lies inside a list of three.
    g_curFrame = 2;
    EXPECT_EQ(NextFrameWY(0, 0, 6, 4, 0), wy.at(2)) << "the last existing frame is overwritten, not copied";
    EXPECT_EQ(wy.size(), 3);
    // Equal to the size, so a frame has to be appended: a copy of frame 2, known by its 3, with
    // only pixel (0, 0) blackened by the 1 x 1 rectangle.
    g_curFrame = 3;
    CFrameDataWY* f = NextFrameWY(0, 0, 1, 1, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(wy.at(3), f);
    EXPECT_EQ(wy.size(), 4);
    EXPECT_EQ(px5(*f, 2, 2), (Px5{3, 0, 0, 0, 0})) << "past the end: a copy of the frame before";
    EXPECT_EQ(px5(*f, 0, 0), (Px5{0, 0, 0, 0, 0})) << "with the rectangle zeroed";
    EXPECT_EQ(g_curFrame, 3);

    // An empty list has no frame before index 0: nothing, without a message.
    auto& list = *g_pFramesWY;
    list.clear();
    g_curFrame = 0;
    EXPECT_EQ(NextFrameWY(0, 0, 1, 1, 0), nullptr);
    EXPECT_EQ(list.size(), 0);
    EXPECT_TRUE(ui.events.isEmpty());
}

TEST_F(NextFrameTest, FrameListAccessOutsideTheListIsAnError)
{
    // The only valid index is 0. at and operator[] throw outside the list and get returns null, so
    // a caller that may be out of range uses get and tests the result.
    EXPECT_THROW(g_pFrames->at(1), std::out_of_range);
    EXPECT_THROW((*g_pFrames)[-1], std::out_of_range);
    EXPECT_EQ(g_pFrames->get(1), nullptr);
    // Inserting at the size appends, so 1 would still be valid here; 3 would leave a gap and is
    // refused with the list unchanged.
    EXPECT_THROW(g_pFrames->insert(3, std::make_unique<CFrameData>(1, 1, nullptr)), std::out_of_range);
    EXPECT_EQ(g_pFrames->size(), 1);
}
