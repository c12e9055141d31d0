// "AreaZoom.par" and "Curve.par": golden bytes, round trips, damaged and oversized files,
// deletion and the thumbnails.
#include "generators/effects/AreaZoom.h"
#include "generators/effects/OutlinePresets.h"
#include "platform/ByteStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace presets;

namespace {

// fromHex skips characters that are not hex digits, so a mistyped fixture gives a shorter array
// and no error; the exact file sizes checked below would show it.
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

AreaZoomPreset squarePreset()
{
    AreaZoomPreset p;
    p.threshold = 6;
    p.anchor = 4;
    p.centre = {120, 100};
    // Five points for four corners: the last repeats the first to close the square. The two lists
    // run in parallel, kind 0 starting the figure and kind 1 drawing a line to its point.
    p.outline.points = {{80, 60}, {160, 60}, {160, 140}, {80, 140}, {80, 60}};
    p.outline.kinds = {0, 1, 1, 1, 1};
    return p;
}

outline::Outline bezierCurve()
{
    // Kind 3 comes in groups of three points, here two control points and the end point. The -5
    // makes sure a negative coordinate is stored too, as fbffffff.
    return {{{10, 20}, {30, -5}, {60, 70}, {90, 20}}, {0, 3, 3, 3}};
}

// Integers are little-endian: centre x 120 is 78000000, and the point count 5 is 0500 in two
// bytes. All points come before all kinds, so the length is 1 + 1 + 4 + 4 + 2 + 5 * 8 + 5 = 57
// bytes.
const char* kSquareRecord = "06"
                            "04"
                            "78000000"
                            "64000000"
                            "0500"
                            "50000000"
                            "3c000000"
                            "a0000000"
                            "3c000000"
                            "a0000000"
                            "8c000000"
                            "50000000"
                            "8c000000"
                            "50000000"
                            "3c000000"
                            "0001010101";

// A curve record begins directly with its count, with no threshold, anchor or centre before it: 2
// + 4 * 8 + 4 = 38 bytes.
const char* kCurveRecord = "0400"
                           "0a000000"
                           "14000000"
                           "1e000000"
                           "fbffffff"
                           "3c000000"
                           "46000000"
                           "5a000000"
                           "14000000"
                           "00030303";

class PresetFiles : public ::testing::Test {
protected:
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    // A file that cannot be opened reads as empty, so a missing file shows up as a failed
    // comparison in the caller.
    QByteArray bytesOf(const QString& p) const
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // GoogleTest builds a new fixture for each test, so every test starts with its own empty
    // folder, removed when the fixture is destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(PresetFiles, AreaZoomGoldenBytesAndRoundTrip)
{
    const QString p = path("AreaZoom.par");
    ASSERT_TRUE(AppendRecord(p, AreaZoomRecord(squarePreset())));
    const QByteArray file = bytesOf(p);
    // One leading zero byte, written when the file is created, plus the 57 bytes of the record.
    // The second append must not write that zero again.
    EXPECT_EQ(file.size(), 58);
    EXPECT_EQ(file, QByteArray(1, '\0') + hex(kSquareRecord));
    const std::vector<AreaZoomPreset> back = ParseAreaZoom(file);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], squarePreset());
    // A second record follows the first.
    ASSERT_TRUE(AppendRecord(p, AreaZoomRecord(squarePreset())));
    EXPECT_EQ(bytesOf(p), QByteArray(1, '\0') + hex(kSquareRecord) + hex(kSquareRecord));
}

TEST_F(PresetFiles, CurveGoldenBytesAndRoundTrip)
{
    const QString p = path("Curve.par");
    ASSERT_TRUE(AppendRecord(p, CurveRecord(bezierCurve())));
    const QByteArray file = bytesOf(p);
    EXPECT_EQ(file.size(), 39);
    EXPECT_EQ(file, QByteArray(1, '\0') + hex(kCurveRecord));
    const std::vector<outline::Outline> back = ParseCurves(file);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], bezierCurve());
}

// Both parsers read the same bytes, so each case also shows what a file of one kind gives when it
// is read as the other. The square record read as a curve starts with 0604, a count of 1030 points
// that the file is far too short to hold.
struct DamagedCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    QByteArray file;
    std::size_t areaRecords;
    std::size_t curveRecords;
};

class DamagedPresets : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPresets, ListOnlyTheWholeRecordsBeforeTheFirstBadOne)
{
    EXPECT_EQ(ParseAreaZoom(GetParam().file).size(), GetParam().areaRecords);
    EXPECT_EQ(ParseCurves(GetParam().file).size(), GetParam().curveRecords);
}

namespace {
QByteArray zero() { return QByteArray(1, '\0'); }
QByteArray claimsThousand()
{
    // 30 bytes: a record header saying n = 1000, then 17 bytes.
    QByteArray b = zero() + hex("060478000000" "64000000" "e803");
    b += QByteArray(30 - b.size(), '\x01');
    return b;
}
QByteArray curveWithKinds(const char* kinds)
{
    // Three points at the origin, so the kinds alone decide whether the record is accepted. Two
    // points of kind 3 are one short of a Bezier segment, kind 2 is refused, and 81 (kind 1 with
    // the top bit set) passes.
    return zero() + hex("0300") + QByteArray(24, '\0') + hex(kinds);
}
} // namespace

// Parsing stops at the first bad record and does not search for the next good one: after a count
// of 0, the complete curve that follows is not listed.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedPresets,
    ::testing::Values(
        DamagedCase{"Empty", QByteArray(), 0, 0},
        DamagedCase{"OnlyTheZero", zero(), 0, 0},
        DamagedCase{"ThirtyBytesClaimingAThousandPoints", claimsThousand(), 0, 0},
        DamagedCase{"TruncatedSecondRecord", zero() + hex(kSquareRecord) + hex(kSquareRecord).left(30), 1, 0},
        DamagedCase{"CurveTruncatedTail", zero() + hex(kCurveRecord) + hex(kCurveRecord).chopped(1), 0, 1},
        DamagedCase{"CurveWithNoPoints", zero() + hex("0000") + hex(kCurveRecord), 0, 0},
        DamagedCase{"CurveWithOnePoint", zero() + hex("0100") + QByteArray(8, '\0') + hex("00"), 0, 0},
        DamagedCase{"CurveShortBezier", curveWithKinds("000303"), 0, 0},
        DamagedCase{"CurveBadKind", curveWithKinds("000102"), 0, 0},
        DamagedCase{"CurveClosedLine", curveWithKinds("000181"), 0, 1},
        DamagedCase{"AreaZoomThenGarbage", zero() + hex(kSquareRecord) + hex("ffffffffffffffffffffffffffff"), 1, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(AreaZoomPresets, AnAnchorBeyond8CountsAs8)
{
    QByteArray rec = hex(kSquareRecord);
    rec[1] = char(200);
    const auto back = ParseAreaZoom(QByteArray(1, '\0') + rec);
    ASSERT_EQ(back.size(), 1u);
    // The byte 200 is kept as read and written back unchanged; the limit of 8 is applied only when
    // the anchor is turned into a pixel.
    EXPECT_EQ(AreaZoomRecord(back[0]), rec);
    // Anchor 8 is the last column and row, (9 - 1, 7 - 1), and anything below 0 counts as 0, the
    // first pixel.
    EXPECT_EQ(areazoom::AnchorPixel(back[0].anchor, 9, 7), (PointI{8, 6}));
    EXPECT_EQ(areazoom::AnchorPixel(-3, 9, 7), (PointI{0, 0}));
}

TEST(PresetRecords, OutlinesThatCannotBeStoredGiveNoBytes)
{
    AreaZoomPreset p = squarePreset();
    // Five points with four kinds: lists of unequal length have no valid record.
    p.outline.kinds.pop_back();
    EXPECT_TRUE(AreaZoomRecord(p).isEmpty());
    EXPECT_TRUE(CurveRecord({{{1, 1}}, {0}}).isEmpty());
    outline::Outline big;
    // One point more than the two-byte count can hold; 65536 would be stored as 0. The kinds are
    // otherwise well formed, so the size is the only reason for refusal.
    big.points.assign(65536, PointI{1, 1});
    big.kinds.assign(65536, 1);
    big.kinds[0] = 0;
    EXPECT_TRUE(CurveRecord(big).isEmpty());
}

TEST_F(PresetFiles, AnOversizedFileIsRefusedAndLeftAsItIs)
{
    const QString p = path("Curve.par");
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit, made by resizing, so no large buffer is needed. The block
        // closes the file before it is read by path.
        ASSERT_TRUE(f.resize(qint64(kMaxPresetFileBytes) + 1));
    }
    QByteArray bytes;
    EXPECT_EQ(ReadPresetFile(p, bytes), FileState::Refused);
    EXPECT_TRUE(bytes.isEmpty());
    QString why;
    // The append must refuse as well as the read, and the size check below shows that nothing was
    // added or cut off.
    EXPECT_FALSE(AppendRecord(p, CurveRecord(bezierCurve()), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(QFileInfo(p).size(), qint64(kMaxPresetFileBytes) + 1);
    EXPECT_EQ(ReadPresetFile(path("none.par"), bytes), FileState::Missing);
}

TEST_F(PresetFiles, AFailedWriteLeavesTheFileAndSaysWhy)
{
    QString why;
    // The parent folder does not exist and is not created by the append, which makes the write
    // fail on every platform.
    EXPECT_FALSE(AppendRecord(path("missing-folder/Curve.par"), CurveRecord(bezierCurve()), &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(PresetDeletion, TakesOutTheRecordsFromTheHighestIndexDown)
{
    QByteArray file(1, '\0');
    std::vector<outline::Outline> curves;
    for (int i = 0; i < 4; ++i) {
        // Each curve has different points, so the survivors can be told apart. Every record takes
        // 2 + 2 * 8 + 2 = 20 bytes, which puts them at offsets 1, 21, 41 and 61.
        outline::Outline c{{{i, i}, {i + 10, i + 20}}, {0, 1}};
        curves.push_back(c);
        file += CurveRecord(c);
    }
    std::vector<Span> spans;
    ASSERT_EQ(ParseCurves(file, &spans).size(), 4u);
    // The spans describe the file before any removal. Taking out record 0 first would move record
    // 2 from offset 41 to 21 and leave its span pointing at the wrong bytes. The repeated 2 must
    // remove one record, not two.
    const QByteArray left = WithoutRecords(file, spans, {0, 2, 2});
    const auto back = ParseCurves(left);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], curves[1]);
    EXPECT_EQ(back[1], curves[3]);
    // Indices outside the list are ignored, and the file comes back byte for byte.
    EXPECT_EQ(WithoutRecords(file, spans, {7, -1}), file);
}

TEST(PresetThumbnails, TheOutlineFillsTheBoxCentred)
{
    const QImage img = Thumbnail({{{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}, {0, 1, 1, 1, 1}});
    ASSERT_EQ(img.size(), QSize(48, 48));
    const QRgb blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
    // Starting values outside the picture: if no blue pixel is found, the limits below fail.
    int minX = 48, maxX = -1, minY = 48, maxY = -1;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const QRgb c = img.pixel(x, y) & 0xFFFFFF;
            // Only pure blue and pure white may occur, so the outline is drawn without smoothing.
            // The mask drops the alpha byte before comparing.
            ASSERT_TRUE(c == (blue & 0xFFFFFF) || c == (white & 0xFFFFFF));
            if (c == (blue & 0xFFFFFF)) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    EXPECT_LE(minX, 1);
    EXPECT_GE(maxX, 46);
    // Half as high as wide, centred.
    EXPECT_NEAR(maxY - minY, 24, 2);
    // Rows run from 0 to 47, so their middle is 23.5.
    EXPECT_NEAR((minY + maxY) / 2.0, 23.5, 1.5);
    // A dot-sized curve draws a dot, no division by a zero box.
    const QImage dot = Thumbnail({{{5, 5}, {5, 5}}, {0, 1}});
    EXPECT_EQ(dot.size(), QSize(48, 48));
}

// A curve whose points span more than the int range (a hostile "Curve.par"): its box is
// measured without overflow and it still gives a path and a thumbnail.
TEST(PresetThumbnails, PointsAcrossTheWholeIntRangeAreMeasuredWithoutOverflow)
{
    const QByteArray file = QByteArray::fromHex("0002001e000000fbfff681070000f8cdc200700000");
    const std::vector<outline::Outline> curves = ParseCurves(file);
    for (const outline::Outline& o : curves) {
        (void)outline::BuildPath(o.points, o.kinds);
        EXPECT_EQ(Thumbnail(o).size(), QSize(48, 48));
    }
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    // The width, 2147483647 + 2147483648 = 4294967295, needs 64 bits; a subtraction in int would
    // overflow.
    const outline::Box wide = outline::BoxOf(std::vector<PointI>{{-2147483647 - 1, 5}, {2147483647, -2147483647 - 1}});
    EXPECT_EQ(wide.Width(), 4294967295ll);
    EXPECT_EQ(wide.Height(), 2147483653ll);
    // The widest possible box with a height of zero: the scale must cope with both at once.
    EXPECT_EQ(Thumbnail({{{-2147483647 - 1, 0}, {2147483647, 0}}, {0, 1}}).size(), QSize(48, 48));
}
