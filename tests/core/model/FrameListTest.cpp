// The frame list: every edit (insert, take, replace, erase, splice) at every kind of place
// gives the order a plain vector gives, through the index, the iterator and back(), with the
// split of the list left anywhere by the edit before; the frames taken out come back in list
// order and are the same frame objects.
#include "core/model/FrameManager.h"
#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// 1 x 1 frames told apart by the blue byte of their pixel.
std::unique_ptr<CFrameData> frame(int id)
{
    return std::make_unique<CFrameData>(1, 1, std::uint8_t(0), std::uint8_t(0), std::uint8_t(id));
}
int idOf(const CFrameData* f) { return f ? f->Body()[0] : -1; }

std::vector<int> byIndex(const CFrameList& list)
{
    std::vector<int> ids;
    for (int i = 0; i < list.size(); ++i)
        ids.push_back(idOf(list.get(i)));
    return ids;
}
std::vector<int> byIterator(const CFrameList& list)
{
    std::vector<int> ids;
    for (const std::unique_ptr<CFrameData>& f : list)
        ids.push_back(idOf(f.get()));
    return ids;
}

void expectSame(const CFrameList& list, const std::vector<int>& want, int step)
{
    ASSERT_EQ(list.size(), int(want.size())) << "step " << step;
    EXPECT_EQ(byIndex(list), want) << "step " << step;
    EXPECT_EQ(byIterator(list), want) << "step " << step;
    EXPECT_EQ(idOf(list.back()), want.empty() ? -1 : want.back()) << "step " << step;
    EXPECT_EQ(list.get(-1), nullptr);
    EXPECT_EQ(list.get(list.size()), nullptr);
}

TEST(FrameList, EditsAtEveryPlaceKeepTheOrderOfAPlainVector)
{
    // 2000 random edits of each kind against a vector of ids; ids wrap at 250.
    gc::crtSrand(7);
    CFrameList list;
    std::vector<int> want;
    int next = 1;
    auto id = [&] {
        const int v = next;
        next = next % 250 + 1;
        return v;
    };
    for (int step = 0; step < 2000; ++step) {
        const int n = int(want.size());
        const int at = n ? gc::crtRand() % (n + 1) : 0;
        switch (gc::crtRand() % 6) {
        case 0: { // insert
            const int v = id();
            list.insert(at, frame(v));
            want.insert(want.begin() + at, v);
            break;
        }
        case 1: // take
            if (at < n) {
                EXPECT_EQ(idOf(list.take(at).get()), want[std::size_t(at)]);
                want.erase(want.begin() + at);
            }
            break;
        case 2: // replace
            if (at < n) {
                const int v = id();
                EXPECT_EQ(idOf(list.replace(at, frame(v)).get()), want[std::size_t(at)]);
                want[std::size_t(at)] = v;
            }
            break;
        case 3: { // erase, the count held to the list
            const int count = gc::crtRand() % 8;
            list.erase(at, count);
            want.erase(want.begin() + at, want.begin() + std::min(n, at + count));
            break;
        }
        case 4: { // splice: count frames out, k in
            const int count = gc::crtRand() % 10;
            const int k = gc::crtRand() % 10;
            std::vector<std::unique_ptr<CFrameData>> in;
            std::vector<int> inIds;
            for (int j = 0; j < k; ++j) {
                inIds.push_back(id());
                in.push_back(frame(inIds.back()));
            }
            std::vector<std::unique_ptr<CFrameData>> out;
            out.push_back(frame(0)); // what out held stays in front
            list.splice(at, count, in, &out);
            EXPECT_TRUE(in.empty());
            const int taken = std::min(count, n - at);
            std::vector<int> outIds;
            for (const auto& f : out)
                outIds.push_back(idOf(f.get()));
            std::vector<int> wantOut{0};
            wantOut.insert(wantOut.end(), want.begin() + at, want.begin() + at + taken);
            EXPECT_EQ(outIds, wantOut) << "step " << step;
            want.erase(want.begin() + at, want.begin() + at + taken);
            want.insert(want.begin() + at, inIds.begin(), inIds.end());
            break;
        }
        default: { // a run of inserts one after the other, as a generator makes frames
            const int k = gc::crtRand() % 20;
            for (int j = 0; j < k; ++j) {
                const int v = id();
                list.insert(at + j, frame(v));
                want.insert(want.begin() + at + j, v);
            }
            break;
        }
        }
        expectSame(list, want, step);
        if (HasFatalFailure())
            return;
    }
}

TEST(FrameList, OutsideTheListIsAnErrorThatChangesNothing)
{
    CFrameList list;
    list.push_back(frame(1));
    list.push_back(frame(2));
    std::vector<std::unique_ptr<CFrameData>> in;
    in.push_back(frame(3));
    EXPECT_THROW(list.splice(3, 0, in), std::out_of_range);
    EXPECT_THROW(list.splice(-1, 1, in), std::out_of_range);
    EXPECT_EQ(in.size(), 1u);
    EXPECT_THROW(list.take(2), std::out_of_range);
    EXPECT_THROW(list.replace(-1, frame(4)), std::out_of_range);
    EXPECT_THROW(list.insert(3, frame(5)), std::out_of_range);
    list.erase(5, 2);  // nothing there
    list.erase(-3, 2); // nothing there
    expectSame(list, {1, 2}, 0);
    // A splice at the end appends; a count beyond the list stops at its end.
    list.splice(2, 0, in);
    list.splice(1, 99, in);
    expectSame(list, {1}, 1);
}

TEST(FrameList, SplicesMoveTheFrameObjectsThemselves)
{
    // The first half of 100 frames spliced out and back in behind the rest, within room
    // reserved before: the same frame objects, in the new order.
    CFrameList list;
    for (int i = 1; i <= 100; ++i)
        list.push_back(frame(i));
    std::vector<const CFrameData*> before;
    for (int i = 0; i < 100; ++i)
        before.push_back(list.get(i));
    list.reserve(200);
    std::vector<std::unique_ptr<CFrameData>> out;
    out.reserve(50);
    std::vector<std::unique_ptr<CFrameData>> none;
    list.splice(0, 50, none, &out);
    list.splice(50, 0, out);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(list.get(i), before[std::size_t((i + 50) % 100)]) << i;
}

} // namespace
