// The ".vid" document format: golden bytes of the writer, a hand-made version-0 file, round
// trips, truncated and hostile files, layer records and the packed-file header.
#include "FrameTestSupport.h"

#include "canvas/shapes/Layer.h"
#include "canvas/shapes/DocumentLayers.h"
#include "core/model/DocumentFile.h"
#include "platform/ByteStream.h"
#include "platform/CodePage.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace frametest;

namespace {

// Layers for the format tests: written from names, read as the document reads them.
class TestLayers : public CDocumentLayers {
public:
    int LayerCount() const override { return static_cast<int>(names.size()); }
    bool WriteLayer(int index, gc::ByteWriter& out) const override
    {
        // A temporary layer that has just a name is enough: its record holds the name, a shape
        // count of 0 and a mask position of 0.
        CLayer layer;
        layer.m_name = names[std::size_t(index)];
        return layer.Save(out);
    }

    // Only writing uses these names. Reading fills m_layers of the base class instead, so a round
    // trip has to copy the names over before it writes again.
    std::vector<QString> names;
};

QByteArray write(const vid::DocumentWriteState& state = {})
{
    // The sets come from the global manager, so a test that wants to write sets it has read must
    // first adopt them there.
    gc::ByteWriter out;
    EXPECT_TRUE(vid::WriteDocument(g_frameManager, state, out));
    return out.take();
}

// Appends frames painted with distinct patterns to the selected set until it has count.
void fillSelected(int count, int salt)
{
    // The size is that of the selected set, so a set has to be filled while it is selected and
    // before the next one is added.
    const int w = theApp.m_cols, h = theApp.m_rows;
    while (g_pFrames->size() < count)
        g_pFrames->push_back(std::make_unique<CFrameData>(w, h, nullptr));
    // Frames that were already there are painted too. Each takes the pattern number salt + i, so a
    // frame stored in the wrong place shows up in a compare.
    for (int i = 0; i < count; ++i)
        paintPattern(*g_pFrames->at(i), salt + i);
}

class DocumentFile : public FrameModelTest {
protected:
    void SetUp() override
    {
        FrameModelTest::SetUp();
        // The code page is a global setting that the layer record tests change, so it is set again
        // for each test.
        gc::setFileCodePage(gc::CodePage::CP1252);
    }

    // Two sets (3 x 2 with two frames, 4 x 1 with one), a 640 x 480 canvas, two layers and
    // ten bytes of music. The section ends at kSectionEnd.
    QByteArray fullDocument()
    {
        g_frameManager.Add(3, 2);
        fillSelected(2, 10);
        g_frameManager.SetName(0, QStringLiteral("first.scu"));
        g_frameManager.Add(4, 1);
        fillSelected(1, 20);
        layers.names = {QStringLiteral("Back"), QStringLiteral("Front")};
        // The state points to the layers member and does not own it; the member outlives the
        // write, which is finished before this function returns.
        vid::DocumentWriteState state;
        state.cellMulX = 2;
        state.cellMulY = 5;
        state.canvasWidth = 640;
        state.canvasHeight = 480;
        state.layers = &layers;
        state.music = QByteArray("0123456789");
        return write(state);
    }
    // The terms are the header, the set count, width and height of two sets at 8 bytes each, then
    // a name, a frame count and the pixels for each set. A row of 3 pixels takes 9 bytes, rounded
    // up to 12, so the first set has 2 frames x 12 x 2 = 48 bytes. The sum is 626.
    static constexpr int kSectionEnd = 18 + 4 + 16 + (260 + 4 + 2 * 12 * 2) + (260 + 4 + 12);
    static constexpr int kCanvasAt = kSectionEnd;
    // The canvas width and height take two bytes each, so the layer count is at 630.
    static constexpr int kLayerCountAt = kSectionEnd + 4;

    TestLayers layers;
};

void putU16(QByteArray& b, int at, std::uint16_t v)
{
    // The format stores the low byte first: 0x8000 becomes 00 80.
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void putU32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

TEST_F(DocumentFile, OneSmallSetIsExactlyFourHundredBytesInTheDocumentLayout)
{
    ASSERT_TRUE(g_frameManager.Add(5, 2));
    fillSelected(3, 0);

    const QByteArray bytes = write();

    // The layout written out field by field, independently of the writer.
    gc::ByteWriter e;
    // The header is 18 bytes: the magic and version, five zeros, then four 16-bit values.
    e.bytes("qoxa1", 5);
    e.zeros(5);
    // The header gives rows before columns, while the section further down gives width before
    // height. A test with a square set would not notice a swap.
    e.u16(2); // rows
    e.u16(5); // cols
    e.i16(1); // cell multipliers
    e.i16(1);
    e.u32(1);
    e.i32(5);
    e.i32(2);
    e.zeros(260); // the set's name: empty
    e.u32(3);
    for (int f = 0; f < 3; ++f)
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 5; ++x) {
                // The expected colours come from the pattern function and not from the frames, so
                // a fault in how frames are stored cannot hide here.
                const Px3 p = patternPx(x, y, f);
                e.bytes(p.data(), 3);
            }
            e.zeros(1); // stride 16
        }
    e.u16(0); // canvas width and height, no layers
    e.u16(0);
    e.u16(0);
    e.u32(0); // no music

    ASSERT_EQ(bytes.size(), 400) << "18 header bytes + 372 of the section + 6 + 4";
    EXPECT_EQ(gctest::hex(bytes), gctest::hex(e.data()));
    EXPECT_EQ(bytes.mid(18, 4), QByteArray("\x01\x00\x00\x00", 4)) << "the section begins at 18";
    EXPECT_EQ(bytes.mid(390), QByteArray(10, '\0')) << "canvas, layers and music end the file";

    // The device writer and the file writer give the same bytes.
    QByteArray viaDevice;
    // The buffer writes into viaDevice, which can be compared directly afterwards.
    QBuffer buffer(&viaDevice);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(vid::WriteDocument(g_frameManager, {}, buffer));
    EXPECT_EQ(viaDevice, bytes);
    gctest::ScratchDir dir;
    ASSERT_TRUE(vid::SaveDocumentFile(dir.file(QStringLiteral("a.vid")), g_frameManager, {}));
    EXPECT_EQ(dir.read(QStringLiteral("a.vid")), bytes);

    // Reading it back gives the same set.
    vid::DocumentContent content;
    // No layer reader is passed; that works here because the document has a layer count of 0.
    ASSERT_TRUE(vid::ReadDocument(bytes, nullptr, content));
    EXPECT_EQ(content.version, '1');
    ASSERT_EQ(content.sets->GetCount(), 1);
    ASSERT_EQ(content.sets->Frames(0)->size(), 3);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(bodyBytes(*content.sets->Frames(0)->at(f)), bodyBytes(*g_pFrames->at(f)));
    EXPECT_TRUE(content.hasCanvas);
    EXPECT_TRUE(content.music.isEmpty());
}

TEST_F(DocumentFile, RowsAndColsOfTheHeaderComeFromSetZeroWhicheverSetIsSelected)
{
    g_frameManager.Add(5, 2);
    g_frameManager.Add(7, 3);
    g_frameManager.Add(9, 4);
    g_frameManager.Select(2);
    const QByteArray bytes = write();
    EXPECT_EQ(bytes.left(10), QByteArray("qoxa1\0\0\0\0\0", 10));
    // These bytes are 2 rows and 5 columns, the size of set 0. The selected set is 9 x 4 and would
    // give 04 00 09 00.
    EXPECT_EQ(bytes.mid(10, 4), QByteArray("\x02\x00\x05\x00", 4));
}

TEST_F(DocumentFile, CanvasLayersAndMusicFollowTheSection)
{
    const QByteArray bytes = fullDocument();
    gc::ByteWriter e;
    e.u16(640);
    e.u16(480);
    e.u16(2);
    // The length byte counts two bytes for each character plus a zero, whatever the name really
    // needs. The two 16-bit zeros after the name are the shape count and the mask position.
    e.u8(9); // "Back": 2 x 4 + 1 bytes, zero-padded
    e.bytes("Back\0\0\0\0\0", 9);
    e.u16(0);
    e.u16(0);
    e.u8(11);
    e.bytes("Front\0\0\0\0\0\0", 11);
    e.u16(0);
    e.u16(0);
    e.u32(10);
    e.bytes("0123456789", 10);
    EXPECT_EQ(gctest::hex(bytes.mid(kSectionEnd)), gctest::hex(e.data()));
    EXPECT_EQ(bytes.mid(14, 4), QByteArray("\x02\x00\x05\x00", 4)) << "the cell multipliers as held";
}

TEST_F(DocumentFile, AHandMadeVersionZeroDocumentOpensWithABlankFirstFrame)
{
    theApp.m_bgColor = {9, 8, 7};
    const QString path = QStringLiteral("C:\\Shows\\hall.scu");
    gc::ByteWriter b;
    b.bytes("qoxa0", 5);
    b.zeros(5);
    b.u16(2); // rows
    b.u16(5); // cols
    b.i16(3);
    b.i16(4);
    // The length is in bytes. The path has 17 characters, so it is 2 x 20 = 40 and includes the
    // zero and the two units after it.
    b.i16(static_cast<std::int16_t>(2 * (path.size() + 3))); // the path, its zero and two more units
    for (QChar c : path)
        b.u16(c.unicode());
    b.u16(0);
    // These two units lie behind the zero but inside the counted length. The path must end before
    // them, yet the reader must skip them, or the frame count would be read from the wrong place.
    b.u16('x');
    b.u16('y');
    b.u32(2);
    QByteArray stored[2];
    // Each stored frame is two rows of 16 bytes: 15 for the five pixels and a zero to fill the
    // row. The second frame starts at 40, so the two can be told apart.
    for (int f = 0; f < 2; ++f) {
        for (int i = 0; i < 32; ++i)
            stored[f].append(char(i % 16 == 15 ? 0 : 40 * f + i));
        b.bytes(stored[f]);
    }

    for (const bool useW : {false, true}) {
        // The setting decides whether a second list with five channels is built, so the same file
        // is read once without it and once with it.
        theApp.m_useW = useW ? 1 : 0;
        vid::DocumentContent content;
        std::string why;
        ASSERT_TRUE(vid::ReadDocument(b.data(), nullptr, content, &why)) << why;
        EXPECT_EQ(content.version, '0');
        EXPECT_EQ(content.layoutPath, path);
        EXPECT_EQ(content.cellMulX, 3);
        EXPECT_EQ(content.cellMulY, 4);
        EXPECT_FALSE(content.hasCanvas);
        const CFrameManager& sets = *content.sets;
        ASSERT_EQ(sets.GetCount(), 1);
        EXPECT_EQ(sets.Width(0), 5);
        EXPECT_EQ(sets.Height(0), 2);
        const CFrameList& frames = *sets.Frames(0);
        ASSERT_EQ(frames.size(), 3) << "a blank frame, then the stored ones";
        // The first frame is not in the file; it is filled with the background colour. The last
        // pixel is checked so that a fill that stops early is noticed.
        EXPECT_EQ(px(*frames[0], 4, 1), (Px3{9, 8, 7}));
        EXPECT_EQ(bodyBytes(*frames[1]), stored[0]);
        EXPECT_EQ(bodyBytes(*frames[2]), stored[1]);
        if (useW) {
            ASSERT_TRUE(sets.FramesWY(0));
            EXPECT_EQ(sets.FramesWY(0)->size(), 3) << "the 5-channel list stays aligned";
            // Index 2 is the second stored frame because of the blank one in front. Its pixel 1
            // begins at byte 3, so it holds 40 + 3, 40 + 4 and 40 + 5, and the two extra channels
            // are 0.
            EXPECT_EQ(px5(*sets.FramesWY(0)->at(2), 1, 0), (Px5{43, 44, 45, 0, 0}));
        } else {
            EXPECT_FALSE(sets.FramesWY(0));
        }
    }

    // No path at all (n <= 0).
    QByteArray noPath = b.data();
    const int n = 2 * (int(path.size()) + 3);
    // The path starts at 20, after the 18 header bytes and its own two-byte length.
    noPath.remove(20, n);
    // Read as a signed 16-bit number this is -1, which has to mean no path rather than a very long
    // one.
    putU16(noPath, 18, 0xFFFF);
    vid::DocumentContent content;
    ASSERT_TRUE(vid::ReadDocument(noPath, nullptr, content));
    EXPECT_TRUE(content.layoutPath.isEmpty());
    EXPECT_EQ(content.sets->Frames(0)->size(), 3);
}

TEST_F(DocumentFile, ARoundTripOfSixteenSetsGivesIdenticalBytes)
{
    // Sixteen is the most sets a manager takes. The sizes vary so that rows with different amounts
    // of filling occur: set 0 is 1 x 1, set 1 is 8 x 6 and set 3 is 22 x 5.
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(g_frameManager.Add(1 + (i * 7) % 23, 1 + (i * 5) % 11));
        fillSelected(1 + i % 3, 3 * i);
        g_frameManager.SetName(i, QString::fromUtf8("Set %1 caf\u00e9.scu").arg(i));
    }
    // The selection is not part of the file: after reading and adopting, set 0 is selected, not
    // set 5.
    g_frameManager.Select(5);
    layers.names = {QStringLiteral("one"), QString(), QStringLiteral("three")};
    vid::DocumentWriteState state;
    state.cellMulX = 7;
    // A negative multiplier has to come back unchanged, because the final compare covers its
    // bytes. Reading and writing the format do not limit the range.
    state.cellMulY = -3;
    state.canvasWidth = 1024;
    state.canvasHeight = 77;
    state.layers = &layers;
    state.music = QByteArray(1000, 'm');
    const QByteArray first = write(state);

    vid::DocumentContent content;
    TestLayers readLayers;
    std::string why;
    ASSERT_TRUE(vid::ReadDocument(first, &readLayers, content, &why)) << why;
    ASSERT_EQ(content.sets->GetCount(), 16);
    // Reading fills only content. The writer works on the global manager, so the sets are taken
    // over before the second write.
    g_frameManager.Adopt(*content.sets);
    EXPECT_EQ(g_frameManager.GetSelected(), 0);
    // The application's column count follows the newly selected set 0, whose width is 1.
    EXPECT_EQ(theApp.m_cols, 1);
    EXPECT_EQ(g_frameManager.Name(3), QString::fromUtf8("Set 3 caf\u00e9.scu"));

    TestLayers again;
    // The names that were read are in m_layers, while WriteLayer takes them from names.
    for (const auto& l : readLayers.m_layers)
        again.names.push_back(l->m_name);
    vid::DocumentWriteState back;
    back.cellMulX = content.cellMulX;
    back.cellMulY = content.cellMulY;
    back.canvasWidth = content.canvasWidth;
    back.canvasHeight = content.canvasHeight;
    back.layers = &again;
    back.music = content.music;
    // Comparing bytes covers everything the file stores in one step, including names, row filling
    // and the order of the parts.
    EXPECT_EQ(write(back), first);
}

TEST_F(DocumentFile, AFileThatEndsAfterItsSectionHasNoCanvasPart)
{
    const QByteArray bytes = fullDocument();
    vid::DocumentContent content;
    // The cut falls exactly behind the last frame. This is accepted as a complete document without
    // a canvas, so hasCanvas is what a caller has to check before using the canvas values.
    ASSERT_TRUE(vid::ReadDocument(bytes.left(kSectionEnd), &layers, content));
    EXPECT_FALSE(content.hasCanvas);
    EXPECT_EQ(content.sets->GetCount(), 2);
    EXPECT_EQ(content.layersRead, 0);
}

TEST_F(DocumentFile, EveryOtherCutOfADocumentIsRefusedAndTouchesNothing)
{
    const QByteArray bytes = fullDocument();
    RecordingUi ui;
    SetFrameModelUi(&ui);
    const QByteArray before = write();
    // The document has 676 bytes, and only the cut at 626 may succeed. One byte more already
    // starts the canvas part, which then has to be complete up to the end of the music.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        vid::DocumentContent content;
        TestLayers read;
        const bool ok = vid::ReadDocument(bytes.left(cut), &read, content);
        EXPECT_EQ(ok, cut == kSectionEnd) << "cut at " << cut;
        if (!ok) {
            // A refused document leaves no sets behind, even when the cut is late enough for whole
            // sets to have been read before the failure.
            EXPECT_EQ(content.sets->GetCount(), 0) << cut;
        }
    }
    EXPECT_TRUE(ui.events.isEmpty()) << "reading tells the frame bar nothing";
    // The recorder is a local object, so it is detached before the test ends and the model is left
    // holding its address.
    SetFrameModelUi(nullptr);
    EXPECT_EQ(write(), before) << "the open sets are untouched";
}

TEST_F(DocumentFile, HostileHeadersCountsAndLengthsAreRefused)
{
    const QByteArray good = fullDocument();
    {
        // The unchanged document has to open first; otherwise a refusal below could have some
        // other cause than the change made to it.
        vid::DocumentContent content;
        TestLayers read;
        ASSERT_TRUE(vid::ReadDocument(good, &read, content));
        EXPECT_EQ(content.layersRead, 2);
        EXPECT_EQ(content.music, QByteArray("0123456789"));
    }
    // These are the places of the two frame counts, 298 and 610, and of the music length, 662.
    // They follow from the layout in fullDocument, so a change there has to be carried over here.
    const int k0At = 18 + 4 + 16 + 260;
    const int k1At = k0At + 4 + 48 + 260;
    const int musicAt = kLayerCountAt + 2 + (1 + 9 + 4) + (1 + 11 + 4);
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> change;
    };
    // The header cases change single bytes or counts. Position 18 is the set count, where 17 is
    // one above the limit, and 22 and 26 are the width and height of set 0. The music case claims
    // 11 bytes where 10 are left.
    const std::vector<Case> cases = {
        {"wrong magic", [](QByteArray& b) { b[0] = 'Q'; }},
        {"magic qoxb", [](QByteArray& b) { b[3] = 'b'; }},
        {"version 2", [](QByteArray& b) { b[4] = '2'; }},
        {"version 0x00", [](QByteArray& b) { b[4] = '\0'; }},
        {"version below 0", [](QByteArray& b) { b[4] = '/'; }},
        {"version 0x80", [](QByteArray& b) { b[4] = char(0x80); }},
        {"version 0xff", [](QByteArray& b) { b[4] = char(0xFF); }},
        {"no sets", [](QByteArray& b) { putU32(b, 18, 0); }},
        {"17 sets", [](QByteArray& b) { putU32(b, 18, 17); }},
        {"set count 2^32-1", [](QByteArray& b) { putU32(b, 18, 0xFFFFFFFF); }},
        {"width 0", [](QByteArray& b) { putU32(b, 22, 0); }},
        {"negative width", [](QByteArray& b) { putU32(b, 22, 0xFFFFFFFF); }},
        {"height 65536", [](QByteArray& b) { putU32(b, 26, 65536); }},
        {"frames past the data", [=](QByteArray& b) { putU32(b, k0At, 1000); }},
        {"frame count 2^32-1", [=](QByteArray& b) { putU32(b, k1At, 0xFFFFFFFF); }},
        {"layer count 5 without their bytes", [](QByteArray& b) {
             // The count stays and all that follows goes, so the reader finds five layers
             // announced and no bytes for them.
             putU16(b, kLayerCountAt, 5);
             b.truncate(kLayerCountAt + 2);
         }},
        {"layer count 32767", [](QByteArray& b) { putU16(b, kLayerCountAt, 32767); }},
        {"layer name past the data", [](QByteArray& b) {
             // The record announces a name of 255 bytes and holds three.
             b.truncate(kLayerCountAt + 2);
             b.append(char(0xFF));
             b.append("abc");
         }},
        {"layer claiming 30000 shapes", [](QByteArray& b) {
             b.truncate(kLayerCountAt + 2);
             putU16(b, kLayerCountAt, 1);
             b.append(char(1));
             b.append('\0');
             // The two bytes are 30000, low byte first. With at least 36 bytes for each shape that
             // would need over a million bytes, and only 40 follow.
             b.append("\x30\x75", 2);
             b.append(QByteArray(40, '\0'));
         }},
        {"music one byte past the data", [=](QByteArray& b) { putU32(b, musicAt, 11); }},
        {"music length 2^32-1", [=](QByteArray& b) { putU32(b, musicAt, 0xFFFFFFFF); }},
        {"canvas part cut in the canvas size", [](QByteArray& b) { b.truncate(kCanvasAt + 3); }},
        {"no music length", [=](QByteArray& b) { b.truncate(musicAt); }},
    };
    const QByteArray before = write();
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so the changes do not add up.
        QByteArray bytes = good;
        c.change(bytes);
        vid::DocumentContent content;
        TestLayers read;
        std::string why;
        EXPECT_FALSE(vid::ReadDocument(bytes, &read, content, &why)) << c.name;
        EXPECT_EQ(content.sets->GetCount(), 0) << c.name;
        // A refusal also has to give a reason, because a caller may pass a string to receive it.
        EXPECT_FALSE(why.empty()) << c.name;
    }
    EXPECT_EQ(write(), before);
}

TEST_F(DocumentFile, HostileVersionZeroFilesAreRefused)
{
    // Builds a version 0 file with n zero bytes as its path and bodyBytes zero bytes as its
    // frames. The frame count k is independent of both, so a case can announce more than it
    // supplies.
    auto v0 = [](std::uint16_t rows, std::uint16_t cols, std::int16_t n, std::uint32_t k, int bodyBytes) {
        gc::ByteWriter b;
        b.bytes("qoxa0", 5);
        b.zeros(5);
        b.u16(rows);
        b.u16(cols);
        b.i16(1);
        b.i16(1);
        b.i16(n);
        // A negative length stands for no path, so no bytes are written for it.
        b.zeros(std::size_t(std::max<int>(n, 0)));
        b.u32(k);
        b.zeros(std::size_t(bodyBytes));
        return b.take();
    };
    vid::DocumentContent ok;
    // A 5 x 2 frame takes 2 x 16 = 32 bytes. One stored frame gives two in the set, because the
    // blank one comes first.
    ASSERT_TRUE(vid::ReadDocument(v0(2, 5, 4, 1, 32), nullptr, ok));
    EXPECT_EQ(ok.sets->Frames(0)->size(), 2);
    vid::DocumentContent none;
    ASSERT_TRUE(vid::ReadDocument(v0(2, 5, 0, 0, 0), nullptr, none)) << "no frames: the blank one";
    EXPECT_EQ(none.sets->Frames(0)->size(), 1);

    // Cutting at 24 removes just the frame count: 18 header bytes, 2 for the length and 4 of path.
    // The 5.6 GiB case announces no frames, so a check against the remaining data passes and the
    // blank frame needs a limit of its own.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"frames past the data", v0(2, 5, 4, 2, 32)},
        {"frame count 2^32-1", v0(2, 5, 4, 0xFFFFFFFF, 32)},
        {"path past the data", [&] {
             QByteArray b = v0(2, 5, 0, 0, 0);
             putU16(b, 18, 30000);
             return b;
         }()},
        {"no rows", v0(0, 5, 0, 0, 0)},
        {"no cols", v0(2, 0, 0, 0, 0)},
        {"no frame count", v0(2, 5, 4, 0, 0).left(24)},
        {"no frames and a 5.6 GiB blank frame", v0(65535, 30720, 0, 0, 0)},
        // 4 bytes a frame in the file, far more in memory with the 5-channel twins (the
        // section reader's bound).
        {"600000 frames of 1 x 1", v0(1, 1, 0, 600000, 4 * 600000)},
    };
    // With five channels on, every frame has a twin in memory. The 600000 frames are all present
    // in the file as 2.4 million bytes, so only a bound on memory can refuse them.
    theApp.m_useW = 1;
    for (const auto& [name, bytes] : cases) {
        vid::DocumentContent content;
        EXPECT_FALSE(vid::ReadDocument(bytes, nullptr, content)) << name;
    }
}

TEST_F(DocumentFile, LayerCountsOfThirtyTwoThousandAndMoreReadNoLayers)
{
    // This call is made for the sets it leaves in the manager. They keep the section at the same
    // length, so kLayerCountAt still fits the document written next.
    fullDocument();
    layers.names.clear();
    vid::DocumentWriteState state;
    state.music = QByteArray("tune");
    QByteArray bytes = write(state);
    // As a signed 16-bit number 0x8000 is -32768, which reads as no layers, and the music length
    // follows directly. 32767 is still a real count and is refused when its layers are not there.
    putU16(bytes, kLayerCountAt, 0x8000);
    vid::DocumentContent content;
    ASSERT_TRUE(vid::ReadDocument(bytes, nullptr, content));
    EXPECT_EQ(content.layersRead, 0);
    EXPECT_EQ(content.music, QByteArray("tune"));
}

namespace {

// A shape record: the type byte and the rest of the 36-byte base part, then the tail.
QByteArray shape(std::uint8_t type, const QByteArray& tail = {})
{
    // The filling is 0x11 rather than zero, so a reader that starts one part too early or too late
    // does not find harmless zeros.
    QByteArray b(36, '\x11');
    b[0] = char(type);
    return b + tail;
}

QByteArray u16le(std::uint16_t v)
{
    gc::ByteWriter w;
    w.u16(v);
    return w.take();
}

QByteArray u32le(std::uint32_t v)
{
    gc::ByteWriter w;
    w.u32(v);
    return w.take();
}

QByteArray group(const QList<QByteArray>& children)
{
    // A group is type 9: after its base part come a 16-bit count and the complete records of its
    // children.
    QByteArray tail = u16le(std::uint16_t(children.size()));
    for (const QByteArray& c : children)
        tail += c;
    return shape(9, tail);
}

QByteArray layerRecord(const QList<QByteArray>& shapes)
{
    QByteArray b;
    // The name field takes 5 bytes: four letters and the zero. The value after the shapes is the
    // mask position.
    b.append(char(5));
    b.append("Tree\0", 5);
    b += u16le(std::uint16_t(shapes.size()));
    for (const QByteArray& s : shapes)
        b += s;
    b += u16le(1);
    return b;
}

QByteArray nested(int depth)
{
    // The innermost shape is not a group, so depth counts only the groups around it.
    QByteArray s = shape(1);
    for (int i = 0; i < depth; ++i)
        s = group({s});
    return s;
}

} // namespace

TEST_F(DocumentFile, LayersWithShapesAreReadWithEveryLengthChecked)
{
    g_frameManager.Add(2, 2);
    // Keeps the header and the section and drops the canvas part, so that each case can add its
    // own.
    const QByteArray section = write().left(18 + int(g_frameManager.SectionBytes()));
    auto document = [&](const QByteArray& record) {
        return section + u16le(10) + u16le(20) + u16le(1) + record + u32le(3) + QByteArray("mp3");
    };
    // The text record has 36 more fixed bytes, then a 16-bit length and that many characters.
    const QByteArray text = shape(6, QByteArray(36, 'f') + u16le(3) + QByteArray("abc"));
    const QByteArray picture = shape(7, QByteArray(7, 'p') + u32le(2) + u32le(3) + QByteArray(24, 'x'));
    // Two nodes take 16 bytes, so each node is 8 bytes long.
    const QByteArray bezier = shape(2, u16le(2) + QByteArray(16, 'b'));
    // Every type from 1 to 12 occurs once, counting the two inside the group. A tail read with the
    // wrong length shifts all that follows, so the music at the end would no longer be found.
    const QByteArray all = layerRecord({shape(1), group({shape(4), text}), picture, bezier, shape(5, "rr"),
                                        shape(8, "sp"), shape(10, u16le(0)), shape(11, "n"), shape(12), shape(3)});
    {
        vid::DocumentContent content;
        std::string why;
        ASSERT_TRUE(vid::ReadDocument(document(all), &layers, content, &why)) << why;
        EXPECT_EQ(content.layersRead, 1);
        EXPECT_EQ(content.layersNotLoaded, 0);
        ASSERT_EQ(layers.m_layers.size(), 1u);
        // The group counts as one shape here; its two children belong to it and not to the layer.
        EXPECT_EQ(layers.m_layers[0]->m_shapes.size(), 10u);
        EXPECT_EQ(content.music, QByteArray("mp3"));
        EXPECT_EQ(content.canvasWidth, 10);
    }
    {
        // Groups are read inside groups, so their depth has a limit. 64 is the last depth
        // accepted, and 65 is among the refused records below.
        vid::DocumentContent content;
        EXPECT_TRUE(vid::ReadDocument(document(layerRecord({nested(64)})), &layers, content)) << "64 deep";
    }
    // The types 0 and 13 lie just outside the known range. 65536 x 65536 is 2^32, which becomes 0
    // in 32-bit arithmetic, so the size of the picture has to be worked out in a wider type.
    const std::vector<std::pair<const char*, QByteArray>> bad = {
        {"unknown type 13", layerRecord({shape(13)})},
        {"type 0", layerRecord({shape(0)})},
        {"groups 65 deep", layerRecord({nested(65)})},
        {"picture larger than the file", layerRecord({shape(7, QByteArray(7, 'p') + u32le(65536) + u32le(65536))})},
        {"group with more children than bytes", layerRecord({shape(9, u16le(1000))})},
        {"text past the data", layerRecord({shape(6, QByteArray(36, 'f') + u16le(60000))})},
        {"nodes past the data", layerRecord({shape(2, u16le(9000))})},
    };
    for (const auto& [name, record] : bad) {
        vid::DocumentContent content;
        TestLayers read;
        EXPECT_FALSE(vid::ReadDocument(document(record), &read, content)) << name;
    }
}

TEST(LayerRecord, GoldenBytesAndReadBack)
{
    // This test does not use the fixture, so it sets the code page itself; the byte E9 for the
    // accented letter depends on it.
    gc::setFileCodePage(gc::CodePage::CP1252);
    struct Case {
        QString name;
        QByteArray bytes;
        QString readBack;
    };
    // One character more than a record can hold, so the last one has to be missing after reading
    // back.
    const QString long128(128, QChar(u'a'));
    // A record is the length byte, the name field and four bytes of counts: for five letters 1 +
    // 11 + 4 = 16. The literal for the accented name is split after \x09 because C, a and f are
    // hex digits and would become part of the escape.
    const std::vector<Case> cases = {
        {QString(), QByteArray("\x01\x00\x00\x00\x00\x00", 6), QString()},
        {QStringLiteral("Layer"), QByteArray("\x0BLayer\0\0\0\0\0\0\0\0\0\0", 16), QStringLiteral("Layer")},
        {QString::fromUtf8("Caf\u00e9"), QByteArray("\x09" "Caf\xE9\0\0\0\0\0\0\0\0\0", 14), QString::fromUtf8("Caf\u00e9")},
        // A name holds 127 characters: 2 x 127 + 1 = 255 fits the length byte.
        {long128, QByteArray("\xFF") + QByteArray(127, 'a') + QByteArray(128 + 4, '\0'), long128.left(127)},
    };
    for (const Case& c : cases) {
        CLayer layer;
        layer.m_name = c.name;
        gc::ByteWriter out;
        layer.Save(out);
        EXPECT_EQ(gctest::hex(out.data()), gctest::hex(c.bytes)) << c.name.toStdString();
        CLayer back;
        // The record has no place for visibility. Starting from false shows that Load itself makes
        // the layer visible.
        back.m_visible = false;
        gc::ByteReader in(out.data());
        ASSERT_TRUE(back.Load(in));
        // The reader has to stop exactly at the end of a record, since the next layer or the music
        // length follows directly in a document.
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(back.m_name, c.readBack);
        EXPECT_TRUE(back.m_visible);
    }

    // A record with a shape reads it, with the mask position after it.
    const QByteArray withShapes = QByteArray("\x01\x00\x01\x00", 4) + shape(1) + u16le(1);
    CLayer layer;
    gc::ByteReader in(withShapes);
    ASSERT_TRUE(layer.Load(in));
    EXPECT_TRUE(in.atEnd());
    ASSERT_EQ(layer.m_shapes.size(), 1u);
    // The mask position counts from 1: the value 1 in the record picks the first shape.
    EXPECT_EQ(layer.m_pMask, layer.m_shapes[0].get());
    layer.m_name = QStringLiteral("kept");

    // Cut short: failed.
    const QByteArray cutBytes("\x05" "ab", 3);
    // The length byte announces five bytes and two are there. The load fails, the reader stays in
    // its failed state, and the layer keeps the name it had before.
    gc::ByteReader cut(cutBytes);
    EXPECT_FALSE(layer.Load(cut));
    EXPECT_FALSE(cut.ok());
    EXPECT_EQ(layer.m_name, QStringLiteral("kept"));
}

TEST(LayerRecord, LongNamesReadCutTo127CharactersAndWriteBackTheSame)
{
    // A record may hold up to 254 one-byte characters (and a zero) in its name, more than the
    // length byte of 2 x characters + 1 can write back: such a name reads with its first 127.
    struct Case {
        gc::CodePage cp;
        QByteArray nameBytes;
        QString readBack;
    };
    // 127 two-byte characters give 254 bytes, the most that fit beside the zero. The limit counts
    // characters, so this name is not cut although it is as long as the 254 letters that are.
    const QString chinese127 = QString(127, QChar(0x706F)); // 灯, two bytes in CP936
    const std::vector<Case> cases = {
        {gc::CodePage::CP1252, QByteArray(200, 'n'), QString(127, u'n')},
        {gc::CodePage::CP1252, QByteArray(254, 'x'), QString(127, u'x')},
        {gc::CodePage::CP1252, QByteArray(127, 'y'), QString(127, u'y')},
        {gc::CodePage::CP936, gc::toAnsi(chinese127, gc::CodePage::CP936), chinese127},
        {gc::CodePage::CP936, gc::toAnsi(QString(120, QChar(0x706F)) + QString(14, u'z'), gc::CodePage::CP936),
         QString(120, QChar(0x706F)) + QString(7, u'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readBack.size());
        gc::setFileCodePage(c.cp);
        // The length byte includes the zero, so 254 + 1 = 255 is the largest value it can hold.
        ASSERT_LE(c.nameBytes.size(), 254);
        // The length here is the real one, not 2 x characters + 1, so the reader has to go by the
        // byte and skip what it cuts: 200 letters leave 73 unread ones before the counts.
        const QByteArray record = QByteArray(1, char(c.nameBytes.size() + 1)) + c.nameBytes + QByteArray(1, '\0') +
                                  u16le(0) + u16le(0);
        CLayer layer;
        gc::ByteReader in(record);
        ASSERT_TRUE(layer.Load(in));
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(layer.m_name, c.readBack);

        gc::ByteWriter out;
        layer.Save(out);
        // Every case reads back 127 characters, so the byte is 255. In the mixed name 120 two-byte
        // characters and 14 letters fill 254 bytes but make 134 characters, of which 120 + 7 stay.
        // The cast matters where char is signed.
        EXPECT_EQ(std::uint8_t(out.data()[0]), 2 * c.readBack.size() + 1);
        CLayer back;
        gc::ByteReader again(out.data());
        ASSERT_TRUE(back.Load(again));
        EXPECT_EQ(back.m_name, layer.m_name);
        gc::ByteWriter twice;
        back.Save(twice);
        // After the first cut nothing more may be lost: reading and writing again gives the same
        // bytes.
        EXPECT_EQ(twice.data(), out.data());
    }
    gc::setFileCodePage(gc::CodePage::CP1252);

    // A name set longer is cut the same, never inside a surrogate pair.
    CLayer layer;
    layer.SetName(QString(300, u'q'));
    EXPECT_EQ(layer.m_name, QString(127, u'q'));
    const QString pair = QString::fromUcs4(U"\U0001F600");
    // The pair takes two units, 127 and 128. A cut after 127 would leave half of it, so the whole
    // pair is dropped and 126 units remain.
    layer.SetName(QString(126, u'q') + pair);
    EXPECT_EQ(layer.m_name, QString(126, u'q'));
}

TEST(DocumentHeader, WhatTheFirstBytesMakeOfAFile)
{
    struct Case {
        QByteArray head;
        vid::FileKind kind;
    };
    // A document needs its full ten header bytes, so nine are refused even with the right magic.
    // For a packed file the first three letters are enough, and upper and lower case matter.
    const std::vector<Case> cases = {
        {QByteArray("qoxa1\0\0\0\0\0", 10), vid::FileKind::Document},
        {QByteArray("qoxa0\0\0\0\0\0", 10), vid::FileKind::Document},
        {QByteArray("qoxa2\0\0\0\0\0", 10), vid::FileKind::Unsupported},
        {QByteArray("qoxa1\0\0\0\0", 9), vid::FileKind::Unsupported},
        {QByteArray("Rar!\x1a\x07\x00", 7), vid::FileKind::Packed},
        {QByteArray("Rar"), vid::FileKind::Packed},
        {QByteArray("Ra"), vid::FileKind::Unsupported},
        {QByteArray("rar!\x1a\x07\x00", 7), vid::FileKind::Unsupported},
        {QByteArray(), vid::FileKind::Unsupported},
    };
    // The length is passed along with the pointer, so short and empty input must be judged without
    // reading past it.
    for (const Case& c : cases)
        EXPECT_EQ(vid::ClassifyHeader(c.head.constData(), std::size_t(c.head.size())), c.kind)
            << gctest::hex(c.head).toStdString();
}

TEST(DocumentCellMultiplier, ValuesOutsideOneToHundredAreHeld)
{
    // The values on both sides of each limit are listed, 0 and 1 as well as 100 and 101, together
    // with the ends of the 16-bit range.
    const std::vector<std::pair<std::int16_t, std::int16_t>> cases = {
        {-32768, 1}, {-5, 1}, {0, 1}, {1, 1}, {2, 2}, {100, 100}, {101, 100}, {32767, 100}};
    for (auto [in, out] : cases)
        EXPECT_EQ(vid::ClampCellMultiplier(in), out) << in;
}

TEST_F(DocumentFile, AFailedFileWriteLeavesTheOldFile)
{
    g_frameManager.Add(5, 2);
    fillSelected(3, 0);
    gctest::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("show.vid"));
    dir.write(QStringLiteral("show.vid"), QByteArray("the old file"));
    {
        // The document needs 400 bytes, so a limit of 100 makes the write fail part of the way
        // through. The limit ends with this block, and the later saves run without it.
        vid::ScopedWriteLimit full(100);
        QString error;
        EXPECT_FALSE(vid::SaveDocumentFile(path, g_frameManager, {}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // The old content is still complete, so the target must not be emptied or overwritten before
    // the new data has been written in full.
    EXPECT_EQ(dir.read(QStringLiteral("show.vid")), QByteArray("the old file"));
    // A folder that cannot hold the file: its parent is a file.
    EXPECT_FALSE(vid::SaveDocumentFile(dir.file(QStringLiteral("show.vid/inner.vid")), g_frameManager, {}));
    EXPECT_EQ(dir.read(QStringLiteral("show.vid")), QByteArray("the old file"));
    // Without a limit it is replaced whole.
    ASSERT_TRUE(vid::SaveDocumentFile(path, g_frameManager, {}));
    EXPECT_EQ(dir.read(QStringLiteral("show.vid")).size(), 400);
    // No sets: nothing to write.
    g_frameManager.Delete(-1);
    // With no sets the save is refused before the existing file is replaced, so it still has the
    // 400 bytes of the save before.
    EXPECT_FALSE(vid::SaveDocumentFile(path, g_frameManager, {}));
    EXPECT_EQ(dir.read(QStringLiteral("show.vid")).size(), 400);
}
