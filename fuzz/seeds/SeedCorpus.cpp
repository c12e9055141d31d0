// Writes the seed corpus of the fuzz targets: one folder per target (named as the target's
// source file), each with a few small inputs in the target's own input form, made with the
// program's own writers where there are some and by hand where only a reader exists. The build
// runs it; `make fuzz` hands each target its folder.
//
//   fuzz_seed_corpus <output folder> [--target=<name> ...] [packed document fixtures ...]
//
// The output folder is emptied first. The fixtures (archives of the document tests) are
// copied into the packed-document seeds. Every target named must get seeds, or the tool fails.
#include "canvas/export/PlayerExport.h"
#include "canvas/shapes/DocumentLayers.h"
#include "core/model/CtrlData.h"
#include "core/model/DocumentFile.h"
#include "core/model/FrameClipboard.h"
#include "core/model/FrameManager.h"
#include "generators/ColorLibrary.h"
#include "frametools/media/AviWriter.h"
#include "frametools/media/SwfHeader.h"
#include "generators/effects/OutlinePresets.h"
#include "generators/effects/Particles.h"
#include "layout/PatternBlock.h"
#include "layout/dxf/DxfWriter.h"
#include "layout/file/LayoutFile.h"
#include "layout/file/PinSets.h"
#include "platform/ByteStream.h"
#include "platform/InstanceChannel.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The root folder of the corpus, set and emptied by main before any seed function runs. The seed
// functions build their inputs in memory and hand them to put, which files them under this folder
// by target. mediaSeeds and particleTemplateSeeds also keep a temporary file directly in it,
// outside any target's folder, and remove it once read back.
QString g_out;
// Counts the writes of put, not distinct files: a target and name used twice would count twice.
// main prints it at the end.
int g_written = 0;
// The exported AVI of the media seeds, for the movie seeds as well.
QByteArray g_avi;

// Seeds reach the disk only through here. A failure ends the tool with status 1, so callers have
// no result to check.
void put(const QString& target, const QString& name, const QByteArray& bytes)
{
    const QString dir = g_out + u'/' + target;
    // The folder must exist before the write. mkpath also succeeds for a folder that is already
    // there, so the later seeds of a target pass the same way as its first.
    if (!QDir().mkpath(dir) || !gc::writeFileAtomic(dir + u'/' + name, bytes)) {
        std::fprintf(stderr, "fuzz_seed_corpus: cannot write %s/%s\n", qPrintable(dir), qPrintable(name));
        std::exit(1);
    }
    ++g_written;
}

// The same input once per mode byte, as the targets whose first byte chooses modes take it.
void putModes(const QString& target, const QString& name, const QByteArray& bytes, std::initializer_list<int> modes)
{
    // The mode goes in front as one byte and into the name in decimal: mode 24 | 1 of "one-set"
    // becomes "one-set-m25". A mode above 127 still gives the intended byte, 0xFF for example,
    // while the name says 255.
    for (int m : modes)
        put(target, QStringLiteral("%1-m%2").arg(name).arg(m), char(m) + bytes);
}

// Does not return, so the code after a failed check may rely on what was checked. Status 1 also
// lets the build that runs the tool see the failure.
void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_seed_corpus: %s\n", what);
    std::exit(1);
}

// ---------------------------------------------------------------- frames and documents

// A frame with a different value in every byte of its picture.
std::unique_ptr<CFrameData> patternFrame(int w, int h, int salt)
{
    auto f = std::make_unique<CFrameData>(w, h, nullptr);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = f->Row(y);
        // x counts bytes, three to a pixel, and the sum is cut to a byte. With salt 1, row 2, byte
        // 4 the value is 37 + 22 + 20 = 79. Anything a row holds beyond 3 * w bytes stays as the
        // constructor left it.
        for (int x = 0; x < 3 * w; ++x)
            row[x] = std::uint8_t(salt * 37 + y * 11 + x * 5);
    }
    return f;
}

// Filled by position, so the order of the fields matters: {5, 2, 3, "front"} is three frames, each
// 5 wide and 2 high. The name is read as Latin-1.
struct SetSpec {
    int width, height, frames;
    const char* name;
};

// A staging manager holding the sets, each with its frames.
std::unique_ptr<CFrameManager> makeSets(std::initializer_list<SetSpec> specs)
{
    auto sets = std::make_unique<CFrameManager>(CFrameManager::Use::Staging);
    // Runs on across the sets instead of starting again, so frames of different sets differ too:
    // with sets of 3 and 1 frames the salts are 1, 2, 3 and then 4.
    int salt = 0;
    for (const SetSpec& s : specs) {
        CFrameList frames;
        for (int i = 0; i < s.frames; ++i)
            frames.push_back(patternFrame(s.width, s.height, ++salt));
        // The frames are handed over with the move; the list is built anew for each set, so
        // nothing of it is used after this call.
        if (!sets->AddSet(s.width, s.height, QString::fromLatin1(s.name), std::move(frames), nullptr))
            fail("a frame set could not be made");
    }
    return sets;
}

// Layer records as bytes: the ones the canvas writes and ones with shapes of every class.
class RawLayers : public vid::IDocumentLayers {
public:
    // One finished record per layer, in layer order. WriteLayer copies them out as they stand and
    // does not check the index, which must be below LayerCount.
    std::vector<QByteArray> records;
    int LayerCount() const override { return int(records.size()); }
    bool WriteLayer(int index, gc::ByteWriter& out) const override
    {
        out.bytes(records[std::size_t(index)]);
        return true;
    }
};

// The bytes come from the program's own CLayer::Save for a layer on which only the name was set,
// so these records follow any change of the writer. layerWithShapes, laid out by hand, does not.
QByteArray layerRecord(const QString& name)
{
    CLayer layer;
    layer.m_name = name;
    gc::ByteWriter w;
    layer.Save(w);
    return w.take();
}

// One shape record: the type, the 35 bytes every shape has, then its tail.
void shape(gc::ByteWriter& w, std::uint8_t type, const std::function<void(gc::ByteWriter&)>& tail = {})
{
    w.u8(type);
    // Filler that differs by type and position: type 2 gives 6 to 40, type 12 gives 36 to 70. With
    // the type byte, a shape without a tail is 36 bytes long.
    for (int i = 0; i < 35; ++i)
        w.u8(std::uint8_t(type * 3 + i));
    // A default-made std::function tests false, so the types called without a tail end here. Tails
    // may call shape again on the same writer, which is how the groups nest.
    if (tail)
        tail(w);
}

// A layer record holding a shape of every type, a group of two inside a group among them.
QByteArray layerWithShapes()
{
    gc::ByteWriter w;
    const QByteArray name = "Shapes";
    // The length byte is 2 * 6 + 1 = 13 for "Shapes", and the field that follows must have just
    // that length: the six letters, then seven zeros.
    w.u8(std::uint8_t(2 * name.size() + 1));
    QByteArray field = name;
    field.resize(2 * name.size() + 1, '\0');
    w.bytes(field);
    // Must equal the number of shape calls made directly on w below. Shapes inside a group are
    // counted by the group's own count and not here, so a shape added at the top level needs this
    // number raised as well.
    w.u16(13); // shapes
    shape(w, 1);
    // The count is of points and the floats come in pairs: 3 points, so 6 values. The type 10 tail
    // below does the same with 2 and 4.
    shape(w, 2, [](gc::ByteWriter& t) {
        t.u16(3);
        for (int i = 0; i < 6; ++i)
            t.f32(float(i));
    });
    shape(w, 3);
    shape(w, 4);
    shape(w, 5, [](gc::ByteWriter& t) { t.u16(4); });
    // The text length is written before the text and must match it: 5 for "Hello", with no
    // terminator after it.
    shape(w, 6, [](gc::ByteWriter& t) {
        t.zeros(32 + 4);
        t.u16(5);
        t.bytes("Hello", 5);
    });
    // The two sizes and the pixel bytes belong together: 2 x 2 at 4 bytes each makes the 16 bytes
    // of the loop. Changing a size means changing the loop's bound too.
    shape(w, 7, [](gc::ByteWriter& t) {
        t.zeros(1 + 2 + 4);
        t.u32(2);
        t.u32(2);
        for (int i = 0; i < 16; ++i)
            t.u8(std::uint8_t(i * 16));
    });
    shape(w, 8, [](gc::ByteWriter& t) { t.u16(0x0532); });
    // The outer group counts 2 members, a type 1 shape and another group, whose own count of 1
    // covers the type 11 shape. The parameters t, u and v are all the same writer, so the bytes
    // come out in the order of nesting.
    shape(w, 9, [](gc::ByteWriter& t) {
        t.u16(2);
        shape(t, 1);
        shape(t, 9, [](gc::ByteWriter& u) {
            u.u16(1);
            shape(u, 11, [](gc::ByteWriter& v) { v.u8(6); });
        });
    });
    shape(w, 10, [](gc::ByteWriter& t) {
        t.u16(2);
        for (int i = 0; i < 4; ++i)
            t.f32(float(i) / 2);
    });
    shape(w, 11, [](gc::ByteWriter& t) { t.u8(5); });
    shape(w, 12);
    shape(w, 1);
    w.u16(2); // mask shape
    return w.take();
}

QByteArray document(const CFrameManager& sets, const vid::IDocumentLayers* layers, const QByteArray& music,
                    std::uint16_t canvasW = 64, std::uint16_t canvasH = 48)
{
    // state.layers only borrows the caller's object, which must live until WriteDocument returns.
    // The sets, the layers and the music vary between the seeds, and the canvas size in one of
    // them; the cell factors are the same throughout.
    vid::DocumentWriteState state;
    state.cellMulX = 2;
    state.cellMulY = 1;
    state.canvasWidth = canvasW;
    state.canvasHeight = canvasH;
    state.layers = layers;
    state.music = music;
    gc::ByteWriter w;
    if (!vid::WriteDocument(sets, state, w))
        fail("a document could not be written");
    return w.take();
}

// Gives n bytes in all, tag included, for n of 3 or more: musicBytes(8) is "ID3" followed by 21,
// 28, 35, 42 and 49. A smaller n still gives the three letters.
QByteArray musicBytes(int n)
{
    QByteArray m = "ID3";
    for (int i = 3; i < n; ++i)
        m += char(i * 7);
    return m;
}

// A version-0 document: one set of cols x rows, the layout path, k frames.
QByteArray documentVersion0(int cols, int rows, const QString& layoutPath, int k)
{
    gc::ByteWriter w;
    w.bytes("qoxa0", 5);
    w.zeros(5);
    // Rows come before columns here, the reverse of the parameter order. The head of the
    // "frames-only" document is written the same way, 3 and then 4 for a set 4 wide and 3 high.
    w.u16(std::uint16_t(rows));
    w.u16(std::uint16_t(cols));
    w.i16(1);
    w.i16(1);
    // The length is in bytes while the loop writes 16-bit units: "wall.cfg" has 8 characters, so
    // 16 is stored. No terminator follows, and an empty path is just the length 0.
    w.i16(std::int16_t(2 * layoutPath.size()));
    for (QChar c : layoutPath)
        w.u16(c.unicode());
    w.u32(std::uint32_t(k));
    for (int i = 0; i < k; ++i) {
        // The salt starts at 1 and rises with each frame, so the k pictures differ. The whole body
        // is written, BodyBytes long, with no length of its own in front.
        const auto f = patternFrame(cols, rows, i + 1);
        w.bytes(f->Body(), f->BodyBytes());
    }
    return w.take();
}

// The frame-set section of the sets, the document of them with layers and music, and the
// older form.
struct Documents {
    // Pairs of seed name and file bytes. packedSeeds picks entries both by name ("layers-music",
    // "version0") and by position (0 and 2), so new documents belong at the end, and a renamed one
    // needs the same change there.
    std::vector<std::pair<QString, QByteArray>> all;
};

Documents makeDocuments()
{
    Documents d;
    // The hand-written head of "frames-only" repeats this set's height and width as 3 and 4. If
    // the size changes here, it has to change there too.
    const auto one = makeSets({{4, 3, 2, "C:\\Shows\\wall.cfg"}});
    const auto two = makeSets({{5, 2, 3, "front"}, {3, 4, 1, "back"}});
    const auto three = makeSets({{1, 1, 4, ""}, {7, 1, 2, "strip"}, {2, 2, 1, "square"}});

    RawLayers layers;
    layers.records = {layerRecord(QString()), layerRecord(QStringLiteral("Background")), layerWithShapes(),
                      layerRecord(QStringLiteral("Top"))};
    RawLayers plainLayers;
    plainLayers.records = {layerRecord(QStringLiteral("One")), layerRecord(QStringLiteral("Two"))};
    const CDocumentLayers none;

    // The lambda is called on the spot, so the entry holds the finished bytes. The head is written
    // by hand and the section by the program's own writer, which leaves out the layers and music
    // that WriteDocument deals with.
    d.all.emplace_back(QStringLiteral("frames-only"), [&] {
        // A document that ends after its frame-set section.
        gc::ByteWriter head;
        head.bytes("qoxa1", 5);
        head.zeros(5);
        head.u16(3);
        head.u16(4);
        head.i16(1);
        head.i16(1);
        gc::ByteWriter section;
        one->SaveToStream(section);
        return head.take() + section.take();
    }());
    d.all.emplace_back(QStringLiteral("layers-music"), document(*two, &layers, musicBytes(48)));
    d.all.emplace_back(QStringLiteral("layers-no-music"), document(*three, &plainLayers, QByteArray(), 320, 200));
    d.all.emplace_back(QStringLiteral("music-no-layers"), document(*one, &none, musicBytes(16)));
    d.all.emplace_back(QStringLiteral("shapes-only"), [&] {
        RawLayers shapes;
        shapes.records = {layerWithShapes()};
        return document(*one, &shapes, musicBytes(8));
    }());
    d.all.emplace_back(QStringLiteral("version0"), documentVersion0(4, 3, QStringLiteral("wall.cfg"), 2));
    d.all.emplace_back(QStringLiteral("version0-no-path"), documentVersion0(2, 2, QString(), 0));
    return d;
}

void documentSeeds(const Documents& docs)
{
    // Seven documents in five modes give 35 seeds, so each document added to the list costs five
    // files.
    for (const auto& [name, bytes] : docs.all)
        putModes(QStringLiteral("DocumentFuzz"), name, bytes, {0, 1, 2, 4, 5});
}

void sectionSeeds()
{
    const auto one = makeSets({{4, 3, 2, "wall"}});
    const auto three = makeSets({{1, 1, 4, ""}, {7, 1, 2, "strip"}, {2, 2, 1, "square"}});
    // The pairs hold plain pointers; one and three above own the managers and outlive the loop.
    for (const auto& [name, sets] : {std::pair{"one-set", one.get()}, std::pair{"three-sets", three.get()}}) {
        gc::ByteWriter w;
        if (!sets->SaveToStream(w))
            fail("a frame-set section could not be written");
        // Modes: none, W channel, grey, mini; one and three sets already present.
        putModes(QStringLiteral("FrameSectionFuzz"), QLatin1String(name), w.data(), {0, 1, 2, 4, 8, 24 | 1});
    }
}

// ---------------------------------------------------------------- controller records

void portLists(gc::ByteWriter& w, int ports)
{
    // Port p gets p + 1 entries, so the lists have different lengths and a wrong count shows at
    // once. The third list is the count 3, then 0x00000002, 0x00010002 and 0x00020002. With no
    // ports nothing is written.
    for (int p = 0; p < ports; ++p) {
        w.u32(std::uint32_t(p + 1));
        for (int c = 0; c <= p; ++c)
            w.u32((std::uint32_t(c) << 16) | std::uint32_t(p));
    }
}

void tables(gc::ByteWriter& w, int count, int ports)
{
    // Table t holds t * 16 + p for port p, so a byte tells its table as long as there are no more
    // than 16 ports: table 2, port 3 is 35. The tables lie one after the other, each complete.
    for (int t = 0; t < count; ++t)
        for (int p = 0; p < ports; ++p)
            w.u8(std::uint8_t(t * 16 + p));
}

void orderTable(gc::ByteWriter& w, std::uint32_t entries)
{
    // The leading number is the table's length in bytes, not its entries: 16 entries store 32.
    // Since 7 and 1024 share no factor, a table of 1024 entries holds each value from 0 to 1023
    // exactly once.
    w.u32(2 * entries);
    for (std::uint32_t i = 0; i < entries; ++i)
        w.u16(std::uint16_t((i * 7) % 1024));
}

// One record in the form of version v, with the given number of ports.
QByteArray ctrlRecord(char v, int ports)
{
    gc::ByteWriter w;
    w.u8(std::uint8_t(v - '0')); // model
    // Version 3 keeps its port count in one byte and its tables at fixed sizes of 32, 128 and 32
    // bytes. Only the port lists depend on ports, so even a record without ports carries all the
    // tables.
    if (v == '3') {
        tables(w, 1, 32); // IC ids
        w.i8(std::int8_t(ports));
        w.i8(1);
        portLists(w, ports);
        tables(w, 1, 128); // pin sets
        tables(w, 1, 32);  // flags
        w.u16(512);
        return w.take();
    }
    // From version 4 on the port count takes two bytes and each table has one byte per port, so
    // the tables of a record with 0 ports vanish.
    w.u16(std::uint16_t(ports));
    w.u16(1);
    if (v == '8')
        tables(w, 1, ports); // pin sets first
    portLists(w, ports);
    // Version 4 ends with these tables and returns before the order table, which the later
    // versions alone have.
    if (v == '4') {
        tables(w, 2, ports); // pin sets, IC ids
        w.u16(256);
        tables(w, 6, ports);
        return w.take();
    }
    w.u16(170);
    // Version 8 has already written one table ahead of the port lists, hence 10 here instead of
    // 11. The total is 11 tables either way, 22 bytes for 2 ports.
    tables(w, v == '8' ? 10 : 11, ports);
    orderTable(w, v == '5' ? 16 : 1024);
    return w.take();
}

void ctrlSeeds()
{
    for (char v : {'3', '4', '5', '6', '7', '8'}) {
        // The records follow each other without separators, so a reader that takes a byte too many
        // or too few in one of them misreads the next. The middle one has no ports, the case where
        // lists and per-port tables are empty.
        const QByteArray records = ctrlRecord(v, 2) + ctrlRecord(v, 0) + ctrlRecord(v, 5);
        put(QStringLiteral("CtrlRecordFuzz"), QStringLiteral("version%1").arg(QLatin1Char(v)), v + records);
    }
    // The writer's own record, read as the current form.
    CCtrlData ctrl(std::uint8_t(3));
    // Port 1 is counted but gets no cells, so the record has an empty list between lists of two
    // entries and one.
    ctrl.m_portCount = 3;
    ctrl.m_ports[0] = {0x00010002u, 0x00030004u};
    ctrl.m_ports[2] = {0x00050006u};
    ctrl.m_pixelsPerPort = 1024;
    gc::ByteWriter w;
    if (!ctrl.Save(w))
        fail("a controller record could not be written");
    put(QStringLiteral("CtrlRecordFuzz"), QStringLiteral("saved"), '7' + w.data());
}

void moduleSeeds()
{
    auto module = [](const char16_t* name, std::uint16_t w, std::uint16_t h, std::vector<std::uint32_t> cells) {
        CDisplayModule m;
        // Stops at the terminator or one character before the end of the field, so the last
        // element of m_name is not written here and longer names are cut.
        for (int i = 0; name[i] && i < CDisplayModule::kNameChars - 1; ++i)
            m.m_name[std::size_t(i)] = name[i];
        m.m_width = w;
        m.m_height = h;
        // Must come before the move on the next line, which empties cells; the other way round the
        // count would be 0.
        m.m_count = std::uint16_t(cells.size());
        m.m_cells = std::move(cells);
        gc::ByteWriter out;
        m.Save(out);
        return out.take();
    };
    const QByteArray a = module(u"Panel", 3, 1, {0, 1, 2});
    // The second row runs backwards: the low half of the cells goes 0, 1, 1, 0 while the high half
    // goes 0, 0, 1, 1.
    const QByteArray b = module(u"Zigzag 2x2", 2, 2, {0, 1, 0x00010001u, 0x00010000u});
    const QByteArray c = module(u"A long name here", 1, 1, {});
    put(QStringLiteral("DisplayModuleFuzz"), QStringLiteral("one"), a);
    put(QStringLiteral("DisplayModuleFuzz"), QStringLiteral("three"), a + b + c);
    // Libraries: the leading byte, then the records; one cut short in its head.
    put(QStringLiteral("ModuleLibraryFuzz"), QStringLiteral("empty"), QByteArray(1, '\0'));
    put(QStringLiteral("ModuleLibraryFuzz"), QStringLiteral("two"), QByteArray(1, '\0') + a + b);
    put(QStringLiteral("ModuleLibraryFuzz"), QStringLiteral("short-head"), QByteArray(1, '\0') + a + b.left(20));
}

// ---------------------------------------------------------------- packed documents

// A RAR 4 archive with stored entries, as the document tests' fixtures are made.
QByteArray rarBlock(std::uint8_t type, std::uint16_t flags, const QByteArray& body)
{
    gc::ByteWriter rest;
    rest.u8(type);
    rest.u16(flags);
    // The 7 is the block's own head: 2 bytes of checksum, 1 of type, 2 of flags and 2 for this
    // size. An entry named "GlowcastDoc.vid" has a body of 25 + 15 bytes, so 47 is stored.
    rest.u16(std::uint16_t(7 + body.size()));
    rest.bytes(body);
    const QByteArray r = rest.take();
    gc::ByteWriter w;
    // The checksum covers all that follows it, which is why the rest is built first and joined on
    // afterwards. It is the low 16 bits of the CRC-32.
    w.u16(std::uint16_t(colorlib::Crc32(r.constData(), std::size_t(r.size())) & 0xFFFF));
    w.bytes(r);
    return w.take();
}

QByteArray rarArchive(const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    // The length is given because the signature ends in a zero byte, which would be dropped if the
    // literal were measured as a C string.
    QByteArray out("Rar!\x1a\x07\x00", 7);
    gc::ByteWriter archiveHead;
    archiveHead.u16(0);
    archiveHead.u32(0);
    out += rarBlock(0x73, 0, archiveHead.data());
    for (const auto& [name, data] : entries) {
        gc::ByteWriter f;
        f.u32(std::uint32_t(data.size())); // packed size: stored
        f.u32(std::uint32_t(data.size()));
        f.u8(2); // Win32
        f.u32(colorlib::Crc32(data.constData(), std::size_t(data.size())));
        // DOS date and time: years since 1980 from bit 25, the month from bit 21, the day from bit
        // 16. The low 16 bits, the time, stay 0, and with a fixed date the archives come out the
        // same on each run.
        f.u32(((2020u - 1980u) << 25) | (1u << 21) | (1u << 16)); // 2020-01-01
        f.u8(20);
        f.u8(0x30); // store
        f.u16(std::uint16_t(name.size()));
        f.u32(0x20);
        f.bytes(name);
        // The entry's data goes after the block. Neither the block's size field nor its checksum
        // includes it; its length and its own CRC-32 stand in the body written above.
        out += rarBlock(0x74, 0x8000, f.data()) + data;
    }
    out += rarBlock(0x7B, 0x4000, QByteArray());
    return out;
}

void packedSeeds(const Documents& docs, const QStringList& fixtures)
{
    const QString target = QStringLiteral("PackedDocumentFuzz");
    for (const QString& path : fixtures) {
        QByteArray bytes;
        if (!gc::readWholeFile(path, bytes, 1 << 20))
            fail("a packed document fixture could not be read");
        // The seed takes the fixture's file name without its last suffix and without its folder,
        // so fixtures from different folders need different base names or the later one replaces
        // the earlier.
        putModes(target, QFileInfo(path).completeBaseName(), bytes, {0});
    }
    for (const auto& [name, doc] : docs.all) {
        if (name == QLatin1String("layers-music") || name == QLatin1String("version0"))
            putModes(target, QStringLiteral("packed-") + name, rarArchive({{"GlowcastDoc.vid", doc}}), {0, 1});
    }
    // The document comes second, after an entry that is none, inside a folder and in lower case,
    // so finding it takes more than an exact match on the first name.
    putModes(target, QStringLiteral("packed-among"),
             rarArchive({{"notes.txt", "not the document"}, {"Show\\glowcastdoc.vid", docs.all[2].second}}), {0});
    // The entry has the document's name, but its data is another archive that holds the real
    // document.
    putModes(target, QStringLiteral("packed-inside-packed"),
             rarArchive({{"GlowcastDoc.vid", rarArchive({{"GlowcastDoc.vid", docs.all[0].second}})}}), {0});
}

// ---------------------------------------------------------------- the other readers

void colourLibrarySeeds()
{
    // Input: u16 length of the names file, the names file, the library file.
    auto input = [](const ColorLibrary& lib) {
        // A library without names gives a length of 0, and the library file then starts right
        // after the two length bytes.
        const QByteArray names = lib.HasNames() ? lib.NamesBytes() : QByteArray();
        gc::ByteWriter w;
        w.u16(std::uint16_t(names.size()));
        w.bytes(names);
        w.bytes(lib.Bytes());
        return w.take();
    };
    ColorLibrary lib;
    const std::vector<std::vector<std::uint32_t>> sequences = {
        {0xFF0000u, 0x00FF00u, 0x0000FFu}, {0xFFFFFFu}, {0x102030u, 0x405060u, 0x708090u, 0xA0B0C0u, 0xD0E0F0u}};
    // Taken by the same index as sequences, so it needs at least as many entries. The second name
    // is empty and the third contains quotes, the two awkward cases for a names file.
    const QString names[] = {QStringLiteral("Primaries"), QString(), QStringLiteral("Grey \"ramp\"")};
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        // Append puts its result into a separate library, which replaces lib only after success.
        // The input is written inside the loop, so there is a seed for one, two and three
        // sequences.
        ColorLibrary next;
        if (lib.Append(sequences[i], names[i], next) != ColorLibrary::EditResult::Done)
            fail("a colour sequence could not be added");
        lib = next;
        put(QStringLiteral("ColorLibraryFuzz"), QStringLiteral("entries%1").arg(i + 1), input(lib));
    }
    ColorLibrary removed;
    if (lib.Remove(1, removed) != ColorLibrary::EditResult::Done)
        fail("a colour sequence could not be removed");
    put(QStringLiteral("ColorLibraryFuzz"), QStringLiteral("after-removal"), input(removed));
}

void layerSeeds()
{
    const QString target = QStringLiteral("LayerRecordFuzz");
    put(target, QStringLiteral("every-class"), layerWithShapes());
    put(target, QStringLiteral("empty"), layerRecord(QString()));
    put(target, QStringLiteral("named"), layerRecord(QStringLiteral("Background")));
    // Canvas undo steps: a count, the current layer's position, the layer records.
    const QString undo = QStringLiteral("CanvasUndoFuzz");
    const auto step = [](std::uint16_t count, std::uint16_t current, const QByteArrayList& records) {
        gc::ByteWriter w;
        // count is stored as passed and not taken from records, so the calls must keep the two
        // equal. In "two-no-current" the current position 2 equals the count, one past the last
        // layer.
        w.u16(count);
        w.u16(current);
        QByteArray bytes = w.take();
        for (const QByteArray& r : records)
            bytes += r;
        return bytes;
    };
    put(undo, QStringLiteral("one-layer"), step(1, 0, {layerRecord(QStringLiteral("1Th layer"))}));
    put(undo, QStringLiteral("two-no-current"),
        step(2, 2, {layerWithShapes(), layerRecord(QStringLiteral("2Th layer"))}));
    put(undo, QStringLiteral("none"), step(0, 0, {}));
}

void playerSeeds()
{
    const QString target = QStringLiteral("PlayerTrailerFuzz");
    const auto sets = makeSets({{5, 2, 3, "front"}, {3, 4, 1, "back"}});
    CLayerList layers;
    {
        // The layer is read from the hand-made record, so this also checks layerWithShapes: if its
        // bytes stop fitting the reader, the tool fails here.
        auto layer = std::make_unique<CLayer>();
        const QByteArray record = layerWithShapes();
        gc::ByteReader in(record);
        if (!layer->Load(in))
            fail("the layer of every shape could not be read");
        layers.push_back(std::move(layer));
    }
    for (const bool withLayers : {false, true}) {
        // These 64 bytes stand in for the player program in front of the trailer. The seek below
        // and the offset given to WriteTrailer must both match their number.
        QByteArray bytes(64, '\x7f');
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadWrite);
        buf.seek(64);
        playerfile::ExportContent c;
        c.sets = sets.get();
        // The rows and columns are the height and width of the first set, {5, 2, 3, "front"}.
        c.rows = 2, c.cols = 5, c.canvasWidth = 320, c.canvasHeight = 200;
        c.layers = withLayers ? &layers : nullptr;
        if (!playerfile::WriteTrailer(buf, 64, c))
            fail("a player trailer could not be written");
        put(target, withLayers ? QStringLiteral("shapes") : QStringLiteral("frames-only"), bytes);
    }
}

void patternSeeds()
{
    PatternData p;
    // The line in the middle is empty on purpose. PatternBlockFuzz compares the encoded bytes with
    // the input only for patterns without empty lines, so this seed skips that comparison while
    // the pattern without lines takes it.
    p.box = {2, 3, 10, 8};
    p.lines = {{0x00030002u, 0x00030003u}, {}, {0x00040005u}};
    p.steps = {0, 4, 8};
    PatternData empty;
    for (const auto& [name, pattern] : {std::pair{"three-lines", &p}, std::pair{"empty", &empty}}) {
        const std::optional<QByteArray> block = PatternBlock::Encode(*pattern);
        if (!block)
            fail("a pattern could not be encoded");
        put(QStringLiteral("PatternBlockFuzz"), QLatin1String(name), *block);
    }
}

void clipboardSeeds()
{
    struct Spec {
        const char* name;
        int w, h, n;
    };
    // Each block becomes 4 clipboard seeds and 4 x 4 frame tool seeds, 60 for the three specs. In
    // the tool seeds the options stand in the name in decimal before the mode: 0x5A with mode 10
    // on "3x2-two" is "3x2-two90-m10".
    for (const Spec& s : {Spec{"3x2-two", 3, 2, 2}, Spec{"1x1-five", 1, 1, 5}, Spec{"5x4-one", 5, 4, 1}}) {
        std::vector<std::unique_ptr<CFrameData>> frames;
        std::vector<const CFrameData*> ptrs;
        for (int i = 0; i < s.n; ++i) {
            frames.push_back(patternFrame(s.w, s.h, i));
            // The pointers stay good while frames grows, because growing moves the owning pointers
            // and not the frames themselves.
            ptrs.push_back(frames.back().get());
        }
        QByteArray block;
        if (!FrameClipboardBlock::Encode(ptrs, s.w, s.h, block))
            fail("a clipboard block could not be encoded");
        // Pasted into 3 x 2 and 4 x 4 sets, whole and in part, with and without the W channel.
        putModes(QStringLiteral("FrameClipboardFuzz"), QLatin1String(s.name), block,
                 {2 | (1 << 3), 3 | (3 << 3) | 0x40, 2 | (1 << 3) | 0x80, 0xFF});
        // The frame tools: one byte of paste options before the block.
        for (int opts : {0x00, 0x5A, 0xC3, 0x2D})
            putModes(QStringLiteral("FrameToolsFuzz"), QLatin1String(s.name) + QString::number(opts),
                     QByteArray(1, char(opts)) + block, {2 | (1 << 3), 3 | (3 << 3) | 0x40, 2 | (1 << 3) | 0x80, 0xFF});
    }
}

void iniSeeds()
{
    const QByteArray settings = "; Glowcast settings\r\n"
                                "[Main]\r\n"
                                "Language=1\r\n"
                                "SculptFile=\"C:\\Shows\\wall.cfg\"\r\n"
                                "  ControlerType = 3 \r\n"
                                "\r\n"
                                "[ColorLib]\r\n"
                                "Name1=\"Primaries\"\r\n"
                                "Check1=1A2B3C4D\r\n";
    // The counterpart to the text above: bare line feeds, single quotes, an empty value, and a
    // last line that has no line end.
    const QByteArray unix = "[paint]\nprogram='/usr/bin/gimp'\nargs=\n[Main]\nSkin=2";
    struct Ask {
        const char* name;
        QByteArray text, section, key, value;
    };
    // Two of the requests spell the section and key in another case than the text does ("main" for
    // "[Main]", "skin" for "Skin"). The other two ask for a key and a section that the text lacks.
    for (const Ask& a : {Ask{"replace", settings, "main", "language", "2"},
                         Ask{"new-key", settings, "ColorLib", "Name2", "Rainbow"},
                         Ask{"new-section", unix, "Window", "Left", "-4"},
                         Ask{"unterminated", unix, "MAIN", "skin", "0"}}) {
        // The zero bytes separate the four parts, so none of the parts may contain one.
        put(QStringLiteral("IniFileFuzz"), QLatin1String(a.name),
            a.text + '\0' + a.section + '\0' + a.key + '\0' + a.value);
    }
}

void channelSeeds()
{
    using gc::InstanceChannel;
    const QByteArray raise = InstanceChannel::encode(InstanceChannel::Raise, 0, QByteArray());
    const QByteArray data = InstanceChannel::encode(InstanceChannel::CopyData, 0x474C5754u, "pattern block bytes");
    const QByteArray empty = InstanceChannel::encode(InstanceChannel::CopyData, 7, QByteArray());
    // Covers messages with and without data back to back, with the same message before and after
    // an empty one.
    const QByteArray stream = raise + data + empty + data;
    // Piece seeds 3 and 40; the high bit also sends through a connection.
    for (int m : {3, 40 | 0x80}) {
        put(QStringLiteral("InstanceChannelFuzz"), QStringLiteral("stream-m%1").arg(m), char(m) + stream);
        put(QStringLiteral("InstanceChannelFuzz"), QStringLiteral("cut-m%1").arg(m), char(m) + stream.left(40));
    }
    // A good message comes first, then one of kind 9 built with the same encoder. The leading 0x85
    // is piece seed 5 with the high bit set.
    put(QStringLiteral("InstanceChannelFuzz"), QStringLiteral("bad-after-one"),
        char(0x85) + raise + InstanceChannel::encode(9, 0, "x"));
}


// ---------------------------------------------------------------- layouts and pin sets

// Two controllers wired along rows (one port running backwards, one empty port between), a
// pin set of the file's own beside the built-ins, on a flat or a sphere grid.
layout::LayoutState sampleLayout(bool sphere)
{
    layout::LayoutState st;
    st.grid = layout::NewLayoutGrid(12, 6, sphere);
    st.pinSets = BuiltInPinSets();
    CPinSetData own;
    own.m_count = 6;
    own.SetName(QStringLiteral("RGBW2"));
    // Filled first, so that the positions after the six codes hold 255. The number of codes and
    // m_count must agree.
    own.m_map.fill(255);
    const std::uint8_t codes[] = {2, 1, 0, 100, 5, 4};
    std::copy(std::begin(codes), std::end(codes), own.m_map.begin());
    AppendPinSet(st.pinSets, own);
    for (int c = 0; c < 2; ++c) {
        auto ctrl = std::make_unique<CCtrlData>(std::uint8_t(c == 0 ? 0 : 5));
        for (int p = 0; p < 3; ++p) {
            if (p == 1)
                continue;
            // Controller 0 takes rows 0 and 2, controller 1 rows 3 and 5. All lie within the 6
            // rows of the grid, and no cell is wired twice.
            const int row = c * 3 + p;
            for (int i = 0; i < 12; ++i) {
                const int col = p == 2 ? 11 - i : i;
                // Sphere rows can be shorter than 12, and columns past a row's end are left out.
                // The row is in the high half of a cell: row 2, column 11 is 0x0002000B.
                if (!sphere || col < st.grid.sphereRowLeds[std::size_t(row)])
                    ctrl->m_ports[std::size_t(p)].push_back((std::uint32_t(row) << 16) | std::uint32_t(col));
            }
        }
        ctrl->m_portCount = 3;
        // The last index is the file's own pin set, appended before this loop. The port count
        // above includes port 1, although that port has no cells.
        ctrl->m_portPinSet[2] = std::uint8_t(st.pinSets.size() - 1);
        st.ctrls.push_back(std::move(ctrl));
    }
    return st;
}

void layoutSeeds()
{
    const QString target = QStringLiteral("LayoutBlockFuzz");
    for (bool sphere : {false, true}) {
        const layout::LayoutState st = sampleLayout(sphere);
        bool ok = false;
        const QByteArray block = layout::LayoutBlockBytes(layout::LayoutSource::Of(st), &ok);
        if (!ok)
            fail("a sample layout block could not be written");
        const QString name = sphere ? QStringLiteral("sphere") : QStringLiteral("flat");
        // The first byte chooses the reader's options (bit 0 normalisation, bit 1 a key).
        putModes(target, name + QStringLiteral("-scu"), block, {0, 1});
        putModes(target, name + QStringLiteral("-cfg"), layout::CfgHeader(*st.ctrls[0], 0) + block, {0});
        // Older versions: the same block under another version character.
        for (char v : {'4', '5', '6', '8'}) {
            // A copy, so block stays as written for the next version character. Only the byte at
            // index 3 changes; the rest keeps the layout of the current writer.
            QByteArray older = block;
            older[3] = v;
            putModes(target, name + QStringLiteral("-v") + QChar::fromLatin1(v), older, {0});
        }
    }
}

void outlinePresetSeeds()
{
    // The first byte chooses the reader: 0 "AreaZoom.par", 1 "Curve.par".
    const QString target = QStringLiteral("OutlinePresetFuzz");
    presets::AreaZoomPreset square;
    square.centre = {120, 100};
    // Five points and five kinds: the lists must be equally long, and the first point is repeated
    // at the end to close the square.
    square.outline = {{{80, 60}, {160, 60}, {160, 140}, {80, 140}, {80, 60}}, {0, 1, 1, 1, 1}};
    presets::AreaZoomPreset circle;
    circle.outline = outline::MakeEllipse(153, 153, 120, 120);
    // Both preset files begin with one byte before their records, and the target expects the first
    // record at offset 1. In the seeds it follows the byte that chooses the reader.
    const QByteArray zero(1, '\0');
    put(target, QStringLiteral("areazoom"),
        char(0) + zero + presets::AreaZoomRecord(square) + presets::AreaZoomRecord(circle));
    const outline::Outline curve{{{10, 20}, {30, -5}, {60, 70}, {90, 20}}, {0, 3, 3, 3}};
    const outline::Outline line{{{5, 5}, {50, 80}}, {0, 1}};
    put(target, QStringLiteral("curves"), char(1) + zero + presets::CurveRecord(curve) + presets::CurveRecord(line));
}

void pinSetSeeds()
{
    const QString target = QStringLiteral("PinSetFuzz");
    PinSetTable table = BuiltInPinSets();
    // Written before any set is added, so this library comes from the built-in sets alone.
    put(target, QStringLiteral("fresh"), PinSetLibraryBytes(table));
    for (int n = 0; n < 3; ++n) {
        CPinSetData set;
        set.m_count = std::uint8_t(3 + n);
        set.SetName(QStringLiteral("Set %1").arg(n + 1));
        set.m_map.fill(255);
        // The counts are 3, 4 and 5. The maps come out as 0 2 1, then 1 3 1 3, then 2 4 1 3 0, so
        // the second repeats its codes while the others use each code once.
        for (int j = 0; j < set.m_count; ++j)
            set.m_map[std::size_t(j)] = std::uint8_t((j * 2 + n) % set.m_count);
        AppendPinSet(table, set);
    }
    const QByteArray library = PinSetLibraryBytes(table);
    put(target, QStringLiteral("three-sets"), library);
    // Version 0 keeps its maps inverted.
    QByteArray inverted = library;
    // Changes the one byte on a copy. The map bytes stay as the library has them, so a reader that
    // goes by this byte takes the same maps differently.
    inverted[2] = 0;
    put(target, QStringLiteral("three-sets-v0"), inverted);
}
// Text files of the picture and text sequences: code-page byte, area width and height, text.
void textPageSeeds()
{
    const QString target = QStringLiteral("TextPagesFuzz");
    // QByteArrayLiteral takes its length from the literal, which keeps the leading zero byte. The
    // target turns 0x40 and 0x30 into an area of 65 x 49.
    put(target, QStringLiteral("cp1252-lines"), QByteArrayLiteral("\x00\x40\x30" "Line \xE9 one\r\nLine two\r\nthree"));
    put(target, QStringLiteral("cp936"), QByteArrayLiteral("\x01\x20\x20" "\xD6\xD0\xCE\xC4\n\xD6\xD0\xCE\xC4"));
    // The literal is split after the third byte because a hex escape takes in all the hex digits
    // that follow, and "caf" would be read as part of it. The area is 3 x 3, far below the 16
    // pixel font.
    put(target, QStringLiteral("utf8-tiny-area"), QByteArrayLiteral("\x02\x02\x02" "caf\xC3\xA9 au lait"));
}
// The material import's probe: an exported AVI (two 5 x 3 frames) and movie headers.
void mediaSeeds()
{
    const QString target = QStringLiteral("MediaProbeFuzz");
    const QString tmp = g_out + QStringLiteral("/media-seed.avi");
    media::CAviWriter w;
    w.SetBitmapHeader(media::MakeBitmapHeader(5, 3));
    w.m_fileName = tmp;
    if (w.InitEngine() != 0)
        fail("the seed AVI could not be started");
    // A row of 5 pixels has 15 bytes and is padded to 16; 3 rows make 48. A different frame size
    // in the header needs this number worked out again.
    std::vector<std::uint8_t> body(48, 0x40);
    w.AddFrame(body.data());
    w.AddFrame(body.data());
    if (!w.Finish())
        fail("the seed AVI could not be written");
    QFile f(tmp);
    if (!f.open(QIODevice::ReadOnly))
        fail("the seed AVI could not be read");
    // Kept for movieSeeds, which is why main must call this function first. Finish has to come
    // before the read, or the file would not be complete.
    g_avi = f.readAll();
    put(target, QStringLiteral("raw.avi"), g_avi);
    f.close();
    QFile::remove(tmp);
    const QByteArray swf = media::MakeSwfHeader(550, 400, 24, 10, QByteArray(16, '\0'));
    put(target, QStringLiteral("fws.swf"), swf);
    put(target, QStringLiteral("cws.swf"), media::CompressSwf(swf));
}

// Undo steps replayed on the small layout of the target: each step a kind byte, a byte of the
// undo flag and node count, then 16 bytes a node (value, port, position, count).
void wiringSeeds()
{
    const QString target = QStringLiteral("WiringReplayFuzz");
    auto step = [](std::uint8_t kind, bool undo, std::initializer_list<std::array<std::uint32_t, 4>> nodes) {
        gc::ByteWriter w;
        w.u8(kind);
        // Undo is the lowest bit and the node count the seven above it, so one undone node gives 3
        // and a step can hold at most 127 nodes.
        w.u8(std::uint8_t((nodes.size() << 1) | (undo ? 1 : 0)));
        for (const auto& n : nodes)
            for (std::uint32_t v : n)
                w.u32(v);
        return w.take();
    };
    put(target, QStringLiteral("add-and-undo"),
        step(0, false, {{0x00010002u, 1, 2, 1}}) + step(0, true, {{0x00010002u, 1, 2, 1}}));
    // Ten steps in one input, kinds 0 to 9, undone for the odd ones. The target runs them in order
    // on the same ports and cells, so each step meets what the earlier ones left.
    put(target, QStringLiteral("every-kind"), [&] {
        QByteArray all;
        for (std::uint8_t k = 0; k < 10; ++k)
            all += step(k, k & 1, {{0x00030004u, k % 4u, k % 5u, 2}, {0x00000001u, 2, 0, 1}});
        return all;
    }());
    // The top bit in the count makes the target skip its reduction to small values, so the port,
    // position and count reach the replay at full size.
    put(target, QStringLiteral("large-counts"), step(3, false, {{0xFFFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x80000005u}}));
}

// The IC types: the shipped "CtrlType.ini" (mode 0) and side files of the layout (mode 1).
void ctrlTypeSeeds(const QString& programDir)
{
    const QString target = QStringLiteral("CtrlTypeFuzz");
    QFile shipped(programDir + QStringLiteral("/CtrlType.ini"));
    if (!shipped.open(QIODevice::ReadOnly))
        fail("the shipped CtrlType.ini could not be read");
    put(target, QStringLiteral("shipped"), QByteArray(1, '\0') + shipped.readAll());
    // Mixes what a hand-edited file may hold: a byte order mark, both kinds of line end, a blank
    // line, spaces around a name and a line with an empty name.
    put(target, QStringLiteral("hand-made"),
        QByteArray(1, '\0') + "\xEF\xBB\xBFUCS1903,1,1\r\n  WS2811 ,2,1\r\n\r\nTM1804,3,2\nDMX512,40,4\nodd,7,9\n,5,\n");
    put(target, QStringLiteral("side-file"), QByteArray(1, '\1') + "0,0,3\n1,4,2\n1,5,9\n2,1023,7\n-1,2,3\n2,1024,1\n");
}

// "ParticleTemplet.ini" as the particle dialog writes it.
void particleTemplateSeeds()
{
    const QString target = QStringLiteral("ParticleTemplateFuzz");
    const QString path = g_out + QStringLiteral("/ParticleTemplet.ini");
    // Keeps the defaults, while typed below changes selections, values, edits, speed and swing and
    // includes negative numbers. Both are saved to the same path, so the seed is one file with two
    // templates.
    design::ParticleParams snow;
    design::ParticleParams typed;
    typed.comboSel.fill(-1);
    typed.comboVal = {7, -3, 12, 900, -900, 40, 2, 13, 99};
    typed.edits = {-50, -50, 0, 50, 100, 5, 3, 50, -2};
    typed.speed = 60;
    typed.swing = true;
    if (!design::SaveParticleTemplate(path, QStringLiteral("Snow"), snow)
        || !design::SaveParticleTemplate(path, QStringLiteral("Typed values"), typed))
        fail("the seed particle templates could not be written");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail("the seed particle templates could not be read");
    const QByteArray file = f.readAll();
    f.close();
    QFile::remove(path);
    put(target, QStringLiteral("two-templates"), file);
    // Number promises three names, but Name2 is absent and Name3 has no section of its own.
    put(target, QStringLiteral("listed-but-missing"), "[Main]\nNumber=3\nName1=Snow\nName3=Gone\n[Snow]\nSpeed=5\n");
}

// "Glowcast.ini" at start; the first byte chooses the memory of the machine.
void appSettingsSeeds()
{
    const QString target = QStringLiteral("AppSettingsFuzz");
    put(target, QStringLiteral("usual"),
        QByteArray(1, '\7') + "[Main]\r\nRows=48\r\ncols=64\r\nLanguage=1\r\nSculptFile=/home/u/wall.scu\r\n"
                              "AutoCheckVertion=1\r\nCompress=1\r\nSkin=2\r\nmini=0\r\nBlackWhite=0\r\n");
    put(target, QStringLiteral("huge-matrix"), QByteArray(1, '\2') + "[Main]\nRows=20000\ncols=20000\nSculptFile=/dev/zero\n");
    // Values that do not fit: a negative size, one in hexadecimal, and 258, which is more than a
    // byte holds.
    put(target, QStringLiteral("odd-values"), QByteArray(1, '\0') + "[main]\nROWS=-5\nCOLS=0x40\nLanguage=258\nmini=7\n");
}

// Decoded pictures for each conversion: mode, format, width - 1, height - 1, parameters, then
// pixels (an indexed picture's colour table first).
void pictureSeeds()
{
    const QString target = QStringLiteral("PictureConversionFuzz");
    for (std::uint8_t mode = 0; mode < 7; ++mode)
        for (std::uint8_t format : {std::uint8_t(2), std::uint8_t(4), std::uint8_t(6)}) {
            // The header is 8 bytes: 11 and 7 mean a picture of 12 x 8, and the last byte is a
            // parameter the target does not read. Formats 2, 4 and 6 are positions in the target's
            // own list, Indexed8, ARGB32 and RGB16 there.
            QByteArray b;
            b.append(char(mode)).append(char(format)).append(char(11)).append(char(7));
            b.append(char(3 + mode)).append(char(5)).append(char(130)).append('\0');
            if (format == 2) {
                // The target adds 1 to this byte, so 1 means two colours, and the next 8 bytes are
                // their two entries of 4 bytes. The length is given because the entries start with
                // zeros.
                b.append(char(1)); // two colours
                b.append("\0\0\0\xFF\xFF\xFF\xFF\xFF", 8);
            }
            // Dark dots on a light ground.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12 * 4; ++x)
                    b.append(char(((x / 4) % 4 == 1 && y % 3 == 1) ? 0 : 0xF0));
            // The paste path reads its text from where the pixels end. With format 4 the picture
            // uses all 12 * 4 * 8 = 384 bytes, so the text is exactly this; the narrower formats
            // leave pixel bytes in front of it.
            if (mode == 5)
                b.append("P1 text");
            put(target, QStringLiteral("m%1-f%2").arg(mode).arg(format), b);
        }
}

// The exported AVI along each path through it, whole and cut after its first frame.
void movieSeeds()
{
    const QString target = QStringLiteral("MovieFrameFuzz");
    if (g_avi.isEmpty())
        fail("the movie seeds need the media seeds' AVI");
    // The target takes the body's size from this byte as well as the path: 0x21 is 2 wide, 3 high
    // and case 1, 0x12 is 3 wide, 2 high and case 2. Names have it in decimal, so 0x33 is
    // "avi-p51".
    for (std::uint8_t path : {std::uint8_t(0x33), std::uint8_t(0x21), std::uint8_t(0x12), std::uint8_t(0x07)}) {
        put(target, QStringLiteral("avi-p%1").arg(path), char(path) + g_avi);
        put(target, QStringLiteral("cut-p%1").arg(path), char(path) + g_avi.left(g_avi.size() * 2 / 3));
    }
}

// DXF drawings of each writer's conventions: lamps of every kind, runs, layers, markers. The
// first byte picks the conversion's spacing (0: the estimated one).
void dxfSeeds()
{
    const QString target = QStringLiteral("DxfFileFuzz");
    using dxfwrite::Dialect;
    const std::pair<Dialect, const char*> dialects[] = {{Dialect::R12, "r12"}, {Dialect::R2000, "r2000"}, {Dialect::R2018, "r2018"}};
    for (const auto& [dialect, name] : dialects) {
        dxfwrite::DxfWriter w(dialect, dialect != Dialect::R12);
        // A negative colour number marks a DXF layer as switched off, so the circles on "Off" are
        // lamps of a hidden layer.
        w.Layers({{"Lamp Layer", 3}, {"Off", -7}});
        // Four lamps 10 apart on each layer. The lines join neighbours on the first layer, so
        // there are three; the first lamp has none before it.
        for (int i = 0; i < 4; ++i) {
            w.Circle(i * 10, 0, 2, "Lamp Layer");
            w.Circle(i * 10, 20, 2, "Off");
            if (i > 0)
                w.Line((i - 1) * 10, 0, i * 10, 0, "Lamp Layer");
        }
        w.Insert(5, 5, "Lamp Layer", 2);
        w.Polyline(50, 50, 2);
        w.LwPolyline(60, 50, 2);
        w.Text(0.5, 0, "P3", "Lamp Layer");
        put(target, QString::fromLatin1(name), QByteArray(1, '\0') + w.Finish());
    }
    dxfwrite::DxfWriter curves(Dialect::R2000);
    curves.Spline(0, 0, 2, 7);
    curves.Spline(8, 0, 2, 12);
    curves.Ellipse(16, 0, -2, 0);
    curves.Line(0, 0, 16, 0);
    put(target, QStringLiteral("curves"), QByteArray(1, '\4') + curves.Finish());
    // A drawing at a very small scale, lamps of radius 0.01 set 0.25 apart, against the spacing of
    // 10 used above.
    dxfwrite::DxfWriter small;
    small.Circle(0, 0, 0.01);
    small.Circle(0.25, 0, 0.01);
    small.Line(0, 0, 0.25, 0);
    put(target, QStringLiteral("hundredths"), QByteArray(1, '\0') + small.Finish());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        fail("usage: fuzz_seed_corpus <output folder> [--target=<name> ...] [packed document fixtures ...]");
    g_out = QFile::decodeName(argv[1]);
    // Deletes everything in the folder named by the first argument. A folder that does not exist
    // yet counts as removed, so a first run passes as well.
    if (!QDir(g_out).removeRecursively() || !QDir().mkpath(g_out))
        fail("the output folder could not be made empty");
    QStringList fixtures, targets;
    for (int i = 2; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        // The prefix is 9 characters long, hence mid(9). Any other argument is taken as a fixture
        // path, so options and fixtures may come in any order.
        if (arg.startsWith(QLatin1String("--target=")))
            targets << arg.mid(9);
        else
            fixtures << arg;
    }

    // Made once and shared by documentSeeds and packedSeeds, so the packed documents are the same
    // bytes as the plain ones.
    const Documents docs = makeDocuments();
    documentSeeds(docs);
    sectionSeeds();
    ctrlSeeds();
    moduleSeeds();
    packedSeeds(docs, fixtures);
    colourLibrarySeeds();
    patternSeeds();
    layerSeeds();
    playerSeeds();
    clipboardSeeds();
    iniSeeds();
    channelSeeds();
    layoutSeeds();
    pinSetSeeds();
    outlinePresetSeeds();
    textPageSeeds();
    mediaSeeds();

    dxfSeeds();
    wiringSeeds();
    // GC_DATA_DIR must be defined by the build as a string literal. The folder has to contain
    // CtrlType.ini, or the tool stops.
    ctrlTypeSeeds(QStringLiteral(GC_DATA_DIR));
    particleTemplateSeeds();
    appSettingsSeeds();
    pictureSeeds();
    // Needs the AVI that mediaSeeds leaves in g_avi, so it has to stay after that call.
    movieSeeds();
    // Every target has seeds: a target without would start from nothing and be listed failed.
    for (const QString& t : targets)
        if (!QFileInfo(g_out + u'/' + t).isDir() || QDir(g_out + u'/' + t).isEmpty())
            fail(qPrintable(QStringLiteral("no seeds for %1").arg(t)));
    std::printf("fuzz_seed_corpus: %d seeds in %s\n", g_written, qPrintable(g_out));
    return 0;
}
