// The lamp mask and mini mode: building the mask from the wiring, compacting and expanding
// frames, changes of the wiring in between, copies of compacted frames, and documents whose
// sets were compacted under different wirings.
#include "FrameTestSupport.h"

#include "core/model/DocumentFile.h"
#include "platform/ByteStream.h"

using namespace frametest;

namespace {

class LampMask : public FrameModelTest {
protected:
    void SetUp() override
    {
        FrameModelTest::SetUp();
        theApp.m_mini = true;
        theApp.m_bgColor = {0xB0, 0xB1, 0xB2};
    }
    void matrix(int cols, int rows)
    {
        theApp.m_cols = cols;
        theApp.m_rows = rows;
        DiscardLampMask();
    }
    static const Px3 kBg;
};

const Px3 LampMask::kBg{0xB0, 0xB1, 0xB2};

} // namespace

TEST_F(LampMask, MaskMarksWiredCellsOfAllControllersAndSkipsCellsOutsideTheGrid)
{
    matrix(4, 3);
    g_ctrlData.clear();
    auto a = std::make_unique<CCtrlData>(std::uint8_t(0));
    a->m_ports[0] = {(0u << 16) | 1u, (5u << 16) | 0u, (1u << 16) | 9u}; // two cells outside
    a->m_ports[1] = {(2u << 16) | 3u};
    a->m_ports[2] = {(1u << 16) | 1u}; // behind the port count: not wired
    a->m_portCount = 2;
    auto b = std::make_unique<CCtrlData>(std::uint8_t(0));
    b->m_ports[0] = {(1u << 16) | 0u, (0u << 16) | 1u}; // the second one is wired twice
    b->m_portCount = 1;
    g_ctrlData.push_back(std::move(a));
    g_ctrlData.push_back(std::move(b));

    const std::vector<std::uint8_t> want{0, 1, 0, 0, //
                                         1, 0, 0, 0, //
                                         0, 0, 0, 1};
    EXPECT_EQ(GetLampMask(), want);
    ASSERT_TRUE(theApp.m_lampMask);
    EXPECT_EQ(*theApp.m_lampMask, want);
    EXPECT_EQ(CountLamps(want), 3u);
    EXPECT_EQ(TotalLampCount(), 6u) << "the lamp count is the sum of the port lists";
    EXPECT_EQ(BuildLampMask(0, 4).size(), 0u);

    // The mask follows the matrix when its size changes.
    matrix(2, 2);
    EXPECT_EQ(GetLampMask(), (std::vector<std::uint8_t>{0, 1, 1, 0}));
}

TEST_F(LampMask, CompactWritesStoredOrderAndExpandRestores)
{
    matrix(4, 3);
    wireCells({{0, 0}, {2, 3}, {5, 0}});
    CFrameData f(4, 3, nullptr);
    paintPattern(f);
    // Top-down row 2 is stored row 0, so (row 2, col 3) comes first, then (row 0, col 0).
    CompactFrame(&f, nullptr);
    const Px3 a = patternPx(3, 0), b = patternPx(0, 2);
    EXPECT_EQ(f.Lamps(), (std::vector<std::uint8_t>{a[0], a[1], a[2], b[0], b[1], b[2]}));
    EXPECT_TRUE(f.HasBody()) << "without a frame to release the body stays";

    f.ReleaseBody();
    ExpandFrame(f);
    ASSERT_TRUE(f.HasBody());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool wired = (x == 3 && y == 0) || (x == 0 && y == 2);
            EXPECT_EQ(px(f, x, y), wired ? patternPx(x, y) : kBg) << x << "," << y;
        }
    EXPECT_EQ(f.Lamps().size(), 6u) << "the lamp buffer is kept";
}

TEST_F(LampMask, RoundTripIsLosslessAtWiredCells)
{
    matrix(37, 23);
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < 23; ++r)
        for (int c = 0; c < 37; ++c)
            if ((r * 7 + c * 3) % 5 == 0)
                cells.push_back({r, c});
    wireCells(cells);
    CFrameData f(37, 23, nullptr);
    paintPattern(f, 3);
    CompactFrame(&f, nullptr);
    const std::vector<std::uint8_t> lamps = f.Lamps();
    EXPECT_EQ(lamps.size(), 3 * cells.size());
    f.ReleaseBody();
    ExpandFrame(f);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            const int row = 22 - y;
            const bool wired = (row * 7 + x * 3) % 5 == 0;
            ASSERT_EQ(px(f, x, y), wired ? patternPx(x, y, 3) : kBg) << x << "," << y;
        }
    CompactFrame(&f, nullptr);
    EXPECT_EQ(f.Lamps(), lamps) << "expand then compact leaves the lamp buffer as it was";
}

TEST_F(LampMask, WiringChangesCannotOverrunTheLampBuffer)
{
    matrix(8, 8);
    wireCells({{0, 0}, {7, 7}});
    CFrameData f(8, 8, nullptr);
    paintPattern(f);
    CompactFrame(&f, &f);
    ASSERT_FALSE(f.HasBody());
    ASSERT_EQ(f.Lamps().size(), 6u);

    // Many more lamps: the frame's colours go back to the cells they were taken from.
    std::vector<std::pair<int, int>> all;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            all.push_back({r, c});
    wireCells(all);
    CFrameData picture(8, 8, &f);
    EXPECT_EQ(px(picture, 0, 7), patternPx(0, 7));
    EXPECT_EQ(px(picture, 7, 0), patternPx(7, 0));
    EXPECT_EQ(px(picture, 1, 0), kBg);

    // A lamp buffer taken through no mask (as the constructors make one): the two stored
    // colours go to the first two wired cells in stored order, the rest come back in the
    // background colour.
    f.SetLampsMask(nullptr);
    ExpandFrame(f);
    EXPECT_EQ(px(f, 0, 0), patternPx(7, 0));
    EXPECT_EQ(px(f, 1, 0), patternPx(0, 7));
    EXPECT_EQ(px(f, 2, 0), kBg);
    EXPECT_EQ(px(f, 7, 7), kBg);

    // Compacting under the new wiring sizes the buffer to it.
    CompactFrame(&f, nullptr);
    EXPECT_EQ(f.Lamps().size(), 3u * 64);

    // Fewer lamps again: the longer buffer is read only as far as the mask goes.
    wireCells({{3, 3}});
    f.ReleaseBody();
    f.SetLampsMask(nullptr);
    ExpandFrame(f);
    EXPECT_EQ(px(f, 3, 4), patternPx(7, 0));

    // A frame made by the three-byte constructor has no lamp buffer at all.
    CFrameData rgb(8, 8, std::uint8_t(1), std::uint8_t(2), std::uint8_t(3));
    EXPECT_TRUE(rgb.Lamps().empty());
    rgb.ReleaseBody();
    ExpandFrame(rgb);
    EXPECT_EQ(px(rgb, 3, 4), kBg);
    CFrameData rgb2(8, 8, std::uint8_t(1), std::uint8_t(2), std::uint8_t(3));
    CompactFrame(&rgb2, &rgb2);
    EXPECT_EQ(rgb2.Lamps(), (std::vector<std::uint8_t>{3, 2, 1}));

    // A layout grid larger than the matrix.
    wireCells({{20, 1}, {1, 300}, {0, 1}});
    CFrameData g(8, 8, nullptr);
    paintPattern(g);
    CompactFrame(&g, nullptr);
    EXPECT_EQ(g.Lamps().size(), 3u);
}

TEST_F(LampMask, CompactingAFrameWithoutBodyDoesNothing)
{
    matrix(4, 4);
    wireCells({{1, 1}});
    CFrameData f(4, 4, nullptr);
    paintPattern(f);
    CompactFrame(&f, &f);
    const std::vector<std::uint8_t> lamps = f.Lamps();
    CompactFrame(&f, &f);
    CompactFrame(&f, nullptr);
    CompactFrame(nullptr, nullptr);
    EXPECT_FALSE(f.HasBody());
    EXPECT_EQ(f.Lamps(), lamps);
}

TEST_F(LampMask, ReleasedFrameKeepsItsLatestColours)
{
    matrix(3, 3);
    wireCells({{0, 0}, {1, 1}});
    CFrameData prev(3, 3, nullptr), next(3, 3, nullptr);
    paintPattern(prev);
    CompactFrame(&prev, nullptr);
    setPx(prev, 1, 1, {0x21, 0x22, 0x23}); // painted after its last compaction
    paintPattern(next, 9);
    CompactFrame(&next, &prev);
    EXPECT_TRUE(next.HasBody());
    EXPECT_FALSE(prev.HasBody());
    ExpandFrame(prev);
    EXPECT_EQ(px(prev, 1, 1), (Px3{0x21, 0x22, 0x23}));
    EXPECT_EQ(px(prev, 0, 2), patternPx(0, 2));
}

TEST_F(LampMask, CopyOfACompactedFrameCopiesItsColours)
{
    matrix(5, 4);
    wireCells({{0, 0}, {3, 4}, {2, 2}});
    CFrameData f(5, 4, nullptr);
    paintPattern(f);
    CompactFrame(&f, &f);
    ASSERT_FALSE(f.HasBody());

    CFrameData copy(5, 4, &f);
    ASSERT_TRUE(copy.HasBody());
    EXPECT_EQ(px(copy, 0, 3), patternPx(0, 3));
    EXPECT_EQ(px(copy, 4, 0), patternPx(4, 0));
    EXPECT_EQ(px(copy, 2, 1), patternPx(2, 1));
    EXPECT_EQ(px(copy, 1, 1), kBg);
    EXPECT_EQ(copy.Lamps(), f.Lamps());
    EXPECT_FALSE(f.HasBody()) << "the source stays compacted";

    // The 5-channel copy, overlay and clipboard paths see the same colours.
    CFrameDataWY wy(5, 4, nullptr);
    CopyFrameToWY(f, wy);
    EXPECT_EQ(px5(wy, 4, 0), (Px5{patternPx(4, 0)[0], patternPx(4, 0)[1], patternPx(4, 0)[2], 0, 0}));
    CFrameData over(5, 4, nullptr);
    over.OverlayNonBlack(f, 0, 0, 5, 4);
    EXPECT_EQ(px(over, 2, 1), patternPx(2, 1));
}

TEST_F(LampMask, ConstructorsMakeLampBuffersOfTheLampCount)
{
    matrix(4, 4);
    wireCells({{0, 0}, {1, 1}, {2, 2}});
    const std::uint8_t c[3] = {4, 5, 6};
    CFrameData colour(4, 4, c);
    EXPECT_EQ(colour.Lamps(), (std::vector<std::uint8_t>{4, 5, 6, 4, 5, 6, 4, 5, 6}));
    CFrameData zero(4, 4, nullptr);
    EXPECT_EQ(zero.Lamps(), std::vector<std::uint8_t>(9, 0));
    CFrameData copy(4, 4, &colour);
    EXPECT_EQ(copy.Lamps(), colour.Lamps());

    theApp.m_mini = false;
    CFrameData plain(4, 4, c);
    EXPECT_TRUE(plain.Lamps().empty());
}

TEST_F(LampMask, ExpandByIndexChecksTheList)
{
    matrix(2, 2);
    wireCells({{0, 0}});
    EXPECT_FALSE(ExpandFrame(0)) << "no list";
    ASSERT_TRUE(g_frameManager.Add(2, 2));
    CFrameData* f = g_pFrames->at(0);
    CompactFrame(f, f);
    EXPECT_FALSE(ExpandFrame(1));
    EXPECT_FALSE(ExpandFrame(-1));
    EXPECT_FALSE(f->HasBody());
    EXPECT_TRUE(ExpandFrame(0));
    EXPECT_TRUE(f->HasBody());
}

TEST_F(LampMask, SelectingASetOfAnotherSizeRebuildsTheMask)
{
    wireCells({{0, 0}, {0, 3}});
    ASSERT_TRUE(g_frameManager.Add(4, 1));
    EXPECT_EQ(GetLampMask(), (std::vector<std::uint8_t>{1, 0, 0, 1}));
    ASSERT_TRUE(g_frameManager.Add(1, 4));
    EXPECT_EQ(GetLampMask(), (std::vector<std::uint8_t>{1, 0, 0, 0}));
    g_frameManager.Delete(1);
    EXPECT_FALSE(theApp.m_lampMask) << "deleting a set in mini mode discards the mask";
}

TEST_F(LampMask, EachSetIsSavedThroughTheWiringItsFramesWereCompactedUnder)
{
    // Set 0 of layout a.scu, compacted under its wiring; then set 1 of b.scu, wired
    // elsewhere, compacted under that one, which stays the current wiring.
    const std::vector<std::pair<int, int>> wiringA{{0, 0}, {1, 2}};
    const std::vector<std::pair<int, int>> wiringB{{0, 1}, {1, 0}, {1, 1}};
    const struct {
        const char* layout;
        const std::vector<std::pair<int, int>>& cells;
        int salt;
    } sets[] = {{"a.scu", wiringA, 1}, {"b.scu", wiringB, 2}};
    for (int s = 0; s < 2; ++s) {
        wireCells(sets[s].cells);
        ASSERT_TRUE(g_frameManager.Add(3, 2));
        g_frameManager.SetName(s, QString::fromLatin1(sets[s].layout));
        g_pFrames->push_back(std::make_unique<CFrameData>(3, 2, nullptr));
        for (int j = 0; j < 2; ++j) {
            CFrameData* f = g_pFrames->at(j);
            paintPattern(*f, sets[s].salt + 4 * j);
            CompactFrame(f, f);
            ASSERT_FALSE(f->HasBody());
        }
    }

    // Saved with either set selected, the document reads back each set's wired colours.
    for (int selected : {1, 0}) {
        g_frameManager.Select(selected);
        gc::ByteWriter out;
        ASSERT_TRUE(vid::WriteDocument(g_frameManager, {}, out));
        vid::DocumentContent back;
        ASSERT_TRUE(vid::ReadDocument(out.data(), nullptr, back));
        ASSERT_EQ(back.sets->GetCount(), 2);
        for (int s = 0; s < 2; ++s) {
            const CFrameList* frames = back.sets->Frames(s);
            ASSERT_EQ(frames->size(), 2);
            for (int j = 0; j < 2; ++j)
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 3; ++x) {
                        const int row = 1 - y; // mask rows run top-down
                        bool wired = false;
                        for (auto [r, c] : sets[s].cells)
                            wired = wired || (r == row && c == x);
                        EXPECT_EQ(px(*frames->at(j), x, y), wired ? patternPx(x, y, sets[s].salt + 4 * j) : kBg)
                            << "selected " << selected << ", set " << s << ", frame " << j << " at " << x << ","
                            << y;
                    }
        }
        for (int s = 0; s < 2; ++s)
            EXPECT_FALSE(g_frameManager.Frames(s)->at(0)->HasBody()) << "frames stay compacted";
    }
}

TEST_F(LampMask, TheMaskOfAnotherSizeIsKeptAndSharedUntilTheMasksAreDiscarded)
{
    matrix(4, 3);
    wireCells({{0, 1}, {1, 0}});
    // The matrix size: the matrix's own mask.
    EXPECT_EQ(LampMaskOfSize(3, 4), GetSharedLampMask());
    EXPECT_EQ(LampMaskOfSize(3, 4).get(), &GetLampMask());
    // Another size: built once, the same mask at the next call, and shared by the frames of
    // that size compacted one after the other.
    const LampMaskPtr kept = LampMaskOfSize(2, 2);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, BuildLampMask(2, 2));
    EXPECT_EQ(*kept, (std::vector<std::uint8_t>{0, 1, 1, 0}));
    EXPECT_EQ(LampMaskOfSize(2, 2), kept);
    CFrameData a(2, 2, std::uint8_t(0x31), std::uint8_t(0x21), std::uint8_t(0x11));
    CFrameData b(2, 2, std::uint8_t(0x32), std::uint8_t(0x22), std::uint8_t(0x12));
    CompactFrame(&a, &a);
    CompactFrame(&b, &b);
    EXPECT_EQ(a.LampsMask(), kept);
    EXPECT_EQ(b.LampsMask(), kept);
    // A third size replaces it; the mask the frames hold stays as it was.
    EXPECT_EQ(*LampMaskOfSize(1, 3), (std::vector<std::uint8_t>{0, 1, 0}));
    EXPECT_EQ(*kept, (std::vector<std::uint8_t>{0, 1, 1, 0}));
    // New wiring, discarded masks: new masks of the new wiring, never the old ones changed.
    wireCells({{1, 1}});
    const LampMaskPtr rewired = LampMaskOfSize(2, 2);
    EXPECT_NE(rewired, kept);
    EXPECT_EQ(*rewired, (std::vector<std::uint8_t>{0, 0, 0, 1}));
    EXPECT_EQ(*LampMaskOfSize(3, 4), BuildLampMask(3, 4));
    EXPECT_EQ(*kept, (std::vector<std::uint8_t>{0, 1, 1, 0}));
    // A frame compacted now goes through the new mask: its one wired cell is stored row 0,
    // column 1.
    CFrameData f(2, 2, std::uint8_t(0x30), std::uint8_t(0x20), std::uint8_t(0x10));
    CompactFrame(&f, &f);
    EXPECT_EQ(f.LampsMask(), rewired);
    ASSERT_EQ(f.Lamps().size(), 3u);
    ExpandFrame(f);
    EXPECT_EQ(px(f, 1, 0), (Px3{0x10, 0x20, 0x30}));
    EXPECT_EQ(px(f, 0, 0), kBg);
    // One compacted before goes back through the mask it was compacted under: mask rows 0 and
    // 1 are stored rows 1 and 0.
    ExpandFrame(a);
    EXPECT_EQ(px(a, 1, 1), (Px3{0x11, 0x21, 0x31}));
    EXPECT_EQ(px(a, 0, 0), (Px3{0x11, 0x21, 0x31}));
    EXPECT_EQ(px(a, 1, 0), kBg);
    EXPECT_EQ(px(a, 0, 1), kBg);
}
