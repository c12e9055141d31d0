// The player export: the trailer's bytes, the exported file, and what a failed export leaves.
#include "support/TestSupport.h"
#include "canvas/export/PlayerExport.h"
#include "canvas/shapes/Graphic.h"
#include "core/model/FrameManager.h"
#include "player/PlayerTrailer.h"
#include "platform/ByteStream.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using playerfile::ExportContent;
using playerfile::ExportResult;

// One 32 x 16 set of 10 frames, frame i all of colour (i, 2i, 3i).
void tenFrames(CFrameManager& sets)
{
    // The constructor takes the colour red first while the pixels are stored blue first, so frame
    // 9 is built from 27, 18, 9 and its bytes read 9, 18, 27.
    CFrameList frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(std::make_unique<CFrameData>(32, 16, std::uint8_t(3 * i), std::uint8_t(2 * i), std::uint8_t(i)));
    ASSERT_TRUE(sets.AddSet(32, 16, QString(), std::move(frames), nullptr));
}

CLayerList oneRectangleLayer()
{
    CLayerList layers;
    auto layer = std::make_unique<CLayer>();
    auto rect = std::make_unique<CRectangle>();
    rect->m_x = 10;
    rect->m_y = 20;
    rect->m_w = 30;
    rect->m_h = 40;
    // The box is set before the points are built, and the rectangle is then moved into the layer,
    // so later access goes through m_shapes.
    rect->BuildPoints(-1);
    layer->m_shapes.push_back(std::move(rect));
    layers.push_back(std::move(layer));
    return layers;
}

// The expected layer bytes come from the layer's own Save, so the tests that use them check where
// the record sits in the trailer and not its inner layout.
QByteArray layerRecord(const CLayer& layer)
{
    gc::ByteWriter w;
    EXPECT_TRUE(layer.Save(w));
    return w.take();
}

// The trailer as the table gives it, byte by byte.
QByteArray handMadeTrailer(std::uint32_t t, const QByteArray& layer, const QByteArray& music)
{
    QByteArray b;
    // Numbers go low byte first whatever the machine's own order: 640 is 0x0280 and becomes 80 02.
    auto u16 = [&](std::uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](std::uint32_t v) { u16(std::uint16_t(v & 0xFFFF)); u16(std::uint16_t(v >> 16)); };
    b.append("qoxa", 4);
    b.append(char(0x31));
    // The mark, one byte, five zeros and four 16-bit numbers make a header of 18 bytes.
    b.append(5, '\0');
    u16(16); // rows
    u16(32); // columns
    u16(2);  // cell multipliers
    u16(3);
    u32(1);
    u32(32);
    u32(16);
    b.append(260, '\0');
    u32(10);
    // A row of 32 pixels is 96 bytes and is written without padding, so ten frames take 10 * 16 *
    // 96 = 15360 bytes. With the 276 bytes from the first 32-bit number to the frame count, the
    // section is 15636 bytes.
    for (int i = 0; i < 10; ++i)
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 32; ++col)
                b.append(char(i)).append(char(2 * i)).append(char(3 * i));
    u16(640);
    u16(480);
    u16(1);
    b.append(layer);
    u32(std::uint32_t(music.size()));
    b.append(music);
    // The last four bytes repeat the template's length, which is also the offset where the trailer
    // begins: 100 for the fixture's template.
    u32(t);
    return b;
}

// content holds plain pointers to sets and layers of the same object, so a Fixture has to stay
// where it was built and outlive each export that uses its content.
struct Fixture {
    CFrameManager sets{CFrameManager::Use::Staging};
    CLayerList layers = oneRectangleLayer();
    gctest::ScratchDir dir;
    ExportContent content;
    QString templ;
    QByteArray templateBytes;

    Fixture()
    {
        // A failed assertion in tenFrames returns from that helper only; the constructor still
        // runs to its end, with the failure recorded.
        tenFrames(sets);
        dir.write(QStringLiteral("music.mp3"), QByteArray("ABCDE"));
        templateBytes = QByteArray(100, 'T');
        templateBytes[0] = 0x7F;
        dir.write(QStringLiteral("stagebox"), templateBytes);
        templ = dir.file(QStringLiteral("stagebox"));
        content.sets = &sets;
        content.rows = 16;
        content.cols = 32;
        content.cellMulX = 2;
        content.cellMulY = 3;
        content.canvasWidth = 640;
        content.canvasHeight = 480;
        content.layers = &layers;
        content.musicPath = dir.file(QStringLiteral("music.mp3"));
    }
};

TEST(PlayerExport, FileIsTheTemplateThenTheTrailerOfTheTable)
{
    Fixture f;
    const QString out = f.dir.file(QStringLiteral("show.exe"));
    std::vector<int> progress;
    ASSERT_EQ(playerfile::ExportPlayer(f.templ, out, f.content, [&](int p) { progress.push_back(p); }),
              ExportResult::Ok);
    const QByteArray bytes = f.dir.read(QStringLiteral("show.exe"));
    // The template must come through unchanged at the front, and its 100 bytes are the length the
    // trailer ends with.
    const QByteArray expected = f.templateBytes + handMadeTrailer(100, layerRecord(*f.layers[0]), "ABCDE");
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_EQ(gctest::hex(bytes), gctest::hex(expected));
    // The frame section of one 32 x 16 set of 10 frames.
    EXPECT_EQ(f.sets.SectionBytes(), 15636u);
    EXPECT_TRUE(QFileInfo(out).isExecutable());
    // The last progress value reported by a successful export is 0, not the highest one.
    EXPECT_EQ(progress.back(), 0);
    // Exporting again with nothing changed gives the same bytes.
    ASSERT_EQ(playerfile::ExportPlayer(f.templ, out, f.content), ExportResult::Ok);
    // The second export writes over the first one's file, so this also shows that an existing
    // target is replaced and not appended to.
    EXPECT_EQ(f.dir.read(QStringLiteral("show.exe")), expected);
}

TEST(PlayerExport, EmptyLayerAndNoMusic)
{
    Fixture f;
    CLayerList empty;
    empty.push_back(std::make_unique<CLayer>());
    f.content.layers = &empty;
    f.content.musicPath.clear();
    const QString out = f.dir.file(QStringLiteral("plain"));
    ASSERT_EQ(playerfile::ExportPlayer(f.templ, out, f.content), ExportResult::Ok);
    const QByteArray b = f.dir.read(QStringLiteral("plain"));
    const QByteArray layer = layerRecord(*empty[0]);
    // In order: template, header, frame section, three 16-bit numbers, layer record, music length,
    // template length. Without music its length field is still written.
    EXPECT_EQ(b.size(), 100 + 18 + 15636 + 6 + layer.size() + 4 + 4);
    EXPECT_EQ(b.mid(100, 10), QByteArray("qoxa\x31\0\0\0\0\0", 10));
    // The length is given because the text holds zero bytes and would otherwise end at the first.
    // A music length of 0 is followed by 100, which is 0x64.
    EXPECT_EQ(b.right(8), QByteArray("\0\0\0\0\x64\0\0\0", 8));
}

TEST(PlayerExport, RoundTripThroughThePlayerReader)
{
    Fixture f;
    QByteArray music(1024, '\0');
    // Since 7 is odd, the pattern goes through all 256 byte values before it repeats, zero
    // included: byte 37 is 259, kept as 3. Music cut at a zero or altered on the way would show.
    for (int i = 0; i < music.size(); ++i)
        music[i] = char(i * 7);
    f.dir.write(QStringLiteral("music.mp3"), music);
    const QString out = f.dir.file(QStringLiteral("rt.exe"));
    ASSERT_EQ(playerfile::ExportPlayer(f.templ, out, f.content), ExportResult::Ok);
    QByteArray bytes = f.dir.read(QStringLiteral("rt.exe"));
    playerfile::PlayerEffect e;
    // The reader gets the whole file, template included, and has to find the trailer itself.
    ASSERT_EQ(playerfile::ReadTrailer({reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}, e),
              playerfile::ReadResult::Ok);
    ASSERT_EQ(e.sets.GetCount(), 1);
    ASSERT_EQ(e.sets.Frames(0)->size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(0, std::memcmp(e.sets.Frames(0)->at(i)->Body(), f.sets.Frames(0)->at(i)->Body(),
                                 f.sets.Frames(0)->at(i)->BodyBytes()));
    ASSERT_EQ(e.layers.size(), 1u);
    ASSERT_EQ(e.layers[0]->m_shapes.size(), 1u);
    EXPECT_EQ(e.layers[0]->m_shapes[0]->m_type, std::uint32_t(kShapeRectangle));
    // musicOffset counts from the start of the file, not from the start of the trailer.
    EXPECT_EQ(bytes.mid(qsizetype(e.musicOffset), qsizetype(e.musicSize)), music);
}

TEST(PlayerExport, FailuresLeaveTheTargetAsItWas)
{
    Fixture f;
    const QString out = f.dir.file(QStringLiteral("old.exe"));
    f.dir.write(QStringLiteral("old.exe"), QByteArray("precious"));
    struct Case {
        const char* what;
        // Both paths are passed by reference, so a case spoils just the input it is about and
        // leaves the rest fit for a good export.
        std::function<void(Fixture&, QString& templ, QString& target)> setUp;
        ExportResult expected;
    };
    // In the folder case stagebox is a plain file, so no file can be created beneath it.
    const Case cases[] = {
        {"missing template", [](Fixture&, QString& t, QString&) { t += QStringLiteral(".gone"); }, ExportResult::NoTemplate},
        {"target is the template", [](Fixture&, QString& t, QString& target) { target = t; }, ExportResult::SameAsTemplate},
        {"music missing", [](Fixture& fx, QString&, QString&) { fx.content.musicPath += QStringLiteral(".gone"); },
         ExportResult::WriteFailed},
        {"folder that cannot be written",
         [](Fixture& fx, QString&, QString& target) { target = fx.dir.file(QStringLiteral("stagebox/old.exe")); },
         ExportResult::WriteFailed},
        {"no frame set", [](Fixture& fx, QString&, QString&) { fx.content.sets = nullptr; }, ExportResult::WriteFailed},
    };
    // Each case changes its fixture, so a new one is built every time and no fault carries over to
    // the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture g;
        QString templ = g.templ, target = g.dir.file(QStringLiteral("old.exe"));
        g.dir.write(QStringLiteral("old.exe"), QByteArray("precious"));
        c.setUp(g, templ, target);
        EXPECT_EQ(playerfile::ExportPlayer(templ, target, g.content), c.expected);
        EXPECT_EQ(g.dir.read(QStringLiteral("old.exe")), QByteArray("precious"));
        // The template is checked as well, which matters most where the target is the template
        // itself.
        EXPECT_EQ(g.dir.read(QStringLiteral("stagebox")), g.templateBytes);
    }
    // A read-only folder.
    gctest::ScratchDir ro;
    ro.write(QStringLiteral("old.exe"), QByteArray("precious"));
    // The file is put there first, as the folder takes no new entries afterwards. The execute
    // right stays because reaching a file inside a folder needs it.
    QFile::setPermissions(ro.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(ro.path()).isWritable()) {
        // Root writes everywhere: the folder check cannot be made here.
    } else {
        EXPECT_EQ(playerfile::ExportPlayer(f.templ, ro.file(QStringLiteral("old.exe")), f.content),
                  ExportResult::WriteFailed);
        EXPECT_EQ(ro.read(QStringLiteral("old.exe")), QByteArray("precious"));
    }
    // The write right is given back so that the folder's contents can be removed again. The checks
    // above are EXPECT, so a failure there still reaches this line.
    QFile::setPermissions(ro.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A device that takes only so many bytes, as a full disk.
class FullDisk final : public QIODevice {
public:
    explicit FullDisk(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* d, qint64 n) override
    {
        // A write that only partly fits is cut short, and the next one fails. With room for 17, a
        // write of 10 leaves 7, a second 10 stores 7 and returns 7, and a third returns -1.
        if (m_room <= 0)
            return -1;
        n = std::min(n, m_room);
        written.append(d, n);
        m_room -= n;
        return n;
    }

private:
    qint64 m_room;
};

TEST(PlayerExport, FullDiskFailsTheTrailer)
{
    Fixture f;
    // Room for nothing, for one byte less than the 18-byte header, and for two stops within the
    // frame section, which ends at 18 + 15636 = 15654.
    for (qint64 room : {qint64(0), qint64(17), qint64(5000), qint64(15600)}) {
        SCOPED_TRACE(room);
        FullDisk disk(room);
        EXPECT_FALSE(playerfile::WriteTrailer(disk, 100, f.content));
    }
}

} // namespace
