// "ColorLib.clr" and its names file: exact bytes, the checked reader, add and delete.
#include "generators/ColorLibrary.h"

#include "platform/ByteStream.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the colour library as an exact byte image: a table of 200 little-endian 32-bit ends, 800
// bytes in all, followed by the colours at 4 bytes each. Entry i, counted from 1, runs from
// end[i-1] to end[i]. Append and Remove leave their library alone and put the result into the last
// argument, Parse builds a library from colour bytes and names bytes, and WriteLibrary and
// ReadLibrary carry both through files. These two sequences take 8 and 12 bytes, which gives most
// of the offsets below: 800, 808 and 820.
const std::vector<std::uint32_t> kA{0x112233, 0x445566};
const std::vector<std::uint32_t> kB{0x010203, 0x040506, 0x070809};

// The table and colours written by hand: end[0] = 800, then the ends, zeros up to 800, then the
// colours.
QByteArray handMadeLibrary(const std::vector<std::vector<std::uint32_t>>& entries, int extraBytes = 0)
{
    gc::ByteWriter w;
    w.u32(800);
    // Running end in bytes from the start of the file: kA and kB give 808 and then 820.
    std::uint32_t end = 800;
    for (const auto& e : entries) {
        end += std::uint32_t(e.size() * 4);
        w.u32(end);
    }
    // Fills the unused slots. This holds for up to 199 entries, whose ends together with end[0]
    // take exactly 800 bytes.
    w.zeros(800 - w.size());
    for (const auto& e : entries)
        for (std::uint32_t c : e)
            w.u32(c);
    // Extra bytes lie past the last end, like those that a delete leaves behind.
    w.zeros(std::size_t(extraBytes));
    return w.take();
}

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns one.
ColorLibrary twoNamed()
{
    ColorLibrary empty, one, two;
    EXPECT_EQ(empty.Append(kA, QStringLiteral("Sunset"), one), ColorLibrary::EditResult::Done);
    EXPECT_EQ(one.Append(kB, QStringLiteral("Sea"), two), ColorLibrary::EditResult::Done);
    return two;
}

// Slot i of the table is at byte 4 * i.
std::uint32_t u32At(const QByteArray& b, int at)
{
    gc::ByteReader r(b);
    r.seek(std::uint64_t(at));
    return r.u32();
}

} // namespace

TEST(ColorLibrary, TwoNamedSequencesGiveTheseBytes)
{
    const ColorLibrary lib = twoNamed();
    // The ends 0x320, 0x328 and 0x334 are 800, 808 and 820. Colours are stored low byte first, so
    // 0x112233 becomes 33 22 11 00.
    const QByteArray expected = QByteArray::fromHex(
        "20030000" "28030000" "34030000") + QByteArray(800 - 12, '\0') + QByteArray::fromHex(
        "33221100" "66554400" "03020100" "06050400" "09080700");
    ASSERT_EQ(lib.Bytes().size(), 820);
    EXPECT_EQ(gctest::hex(lib.Bytes()), gctest::hex(expected));
    // The expected bytes are checked against the helper as well, since the later tests build their
    // input with it.
    EXPECT_EQ(lib.Bytes(), handMadeLibrary({kA, kB}));
    EXPECT_EQ(QString::fromUtf8(lib.NamesBytes()),
              QStringLiteral("[ColorLib]\n"
                             "Name1=\"Sunset\"\n"
                             "Check1=1EE7BCF9\n"
                             "Name2=\"Sea\"\n"
                             "Check2=88792AA3\n"));
    EXPECT_EQ(lib.Label(1), QStringLiteral("Sunset"));
    EXPECT_EQ(lib.Label(2), QStringLiteral("Sea"));
    EXPECT_EQ(lib.Colours(2), kB);
}

TEST(ColorLibrary, WrittenFilesReadBackTheSame)
{
    gctest::ScratchDir dir;
    const QString clr = dir.file(QStringLiteral("ColorLib.clr"));
    const QString names = dir.file(QStringLiteral("ColorLib.ini"));
    const ColorLibrary lib = twoNamed();
    QString error;
    ASSERT_TRUE(colorlib::WriteLibrary(lib, clr, names, &error)) << error.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("ColorLib.clr")), lib.Bytes());
    EXPECT_EQ(dir.read(QStringLiteral("ColorLib.ini")), lib.NamesBytes());

    ColorLibrary back;
    QString reason;
    ASSERT_EQ(colorlib::ReadLibrary(clr, names, back, &reason), colorlib::ReadStatus::Ok) << reason.toStdString();
    EXPECT_TRUE(back.SameAs(lib));
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Label(1), QStringLiteral("Sunset"));
    EXPECT_EQ(back.Colours(1), kA);

    // Without the names file the entries are listed by their colour counts.
    QFile::remove(names);
    // back still holds the names of the first read, so this also shows that a new read does not
    // keep them.
    ASSERT_EQ(colorlib::ReadLibrary(clr, names, back, &reason), colorlib::ReadStatus::Ok);
    EXPECT_EQ(back.Label(1), QStringLiteral("2Color"));
    EXPECT_EQ(back.Label(2), QStringLiteral("3Color"));

    // A missing library: empty, no file.
    ColorLibrary none;
    // A missing file has a status of its own, so a caller can tell a first start from a damaged
    // library.
    EXPECT_EQ(colorlib::ReadLibrary(dir.file(QStringLiteral("nothing.clr")), names, none, &reason),
              colorlib::ReadStatus::Missing);
    EXPECT_FALSE(none.HasFile());
    EXPECT_EQ(none.Count(), 0);
}

TEST(ColorLibrary, UnnamedEntriesWriteNoNamesFile)
{
    gctest::ScratchDir dir;
    ColorLibrary empty, one;
    ASSERT_EQ(empty.Append(kA, QString(), one), ColorLibrary::EditResult::Done);
    // Without a single name there is nothing to keep, and WriteLibrary then leaves the names file
    // out.
    EXPECT_FALSE(one.HasNames());
    ASSERT_TRUE(colorlib::WriteLibrary(one, dir.file(QStringLiteral("ColorLib.clr")),
                                       dir.file(QStringLiteral("ColorLib.ini")), nullptr));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("ColorLib.ini"))));
    EXPECT_EQ(one.Label(1), QStringLiteral("2Color"));
}

TEST(ColorLibrary, DeletingMovesTheLaterColoursDownAndKeepsTheLength)
{
    const ColorLibrary lib = twoNamed();
    ColorLibrary after;
    // Entry 1 takes 8 bytes, so the 12 bytes of kB move from 808 to 800 and the table becomes 800,
    // 812, 0.
    ASSERT_EQ(lib.Remove(1, after), ColorLibrary::EditResult::Done);
    const QByteArray& b = after.Bytes();
    ASSERT_EQ(b.size(), 820) << "the file keeps its length";
    EXPECT_EQ(u32At(b, 0), 800u);
    EXPECT_EQ(u32At(b, 4), 812u);
    // The freed slot is cleared. An end that does not grow closes the list, so this zero is what
    // keeps Count at 1.
    EXPECT_EQ(u32At(b, 8), 0u);
    EXPECT_EQ(gctest::hex(b.mid(800, 12)), gctest::hex(QByteArray::fromHex("030201000605040009080700")));
    // What lay past the moved colours stays: the last two colours of B.
    EXPECT_EQ(gctest::hex(b.mid(812, 8)), gctest::hex(QByteArray::fromHex("0605040009080700")));
    ASSERT_EQ(after.Count(), 1);
    EXPECT_EQ(after.Label(1), QStringLiteral("Sea"));
    // The name moves down to number 1 with its check value unchanged, because the colours it
    // belongs to are the same.
    EXPECT_EQ(QString::fromUtf8(after.NamesBytes()),
              QStringLiteral("[ColorLib]\nName1=\"Sea\"\nCheck1=88792AA3\n"));
    EXPECT_TRUE(lib.Count() == 2) << "the old library stays as it was";

    // Read back: one entry, "3Color" without names.
    ColorLibrary back;
    // Parsing the shortened library proves that the leftover bytes from 812 to 819 are not taken
    // for an entry.
    ASSERT_TRUE(ColorLibrary::Parse(b, QByteArray(), back));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Label(1), QStringLiteral("3Color"));
    EXPECT_EQ(back.Colours(1), kB);

    // Deleting the last entry moves nothing.
    ColorLibrary last;
    // Only end[2] is cleared; the colours of kB stay in the file, though no entry covers them any
    // more.
    ASSERT_EQ(lib.Remove(2, last), ColorLibrary::EditResult::Done);
    EXPECT_EQ(last.Bytes().mid(800), lib.Bytes().mid(800));
    EXPECT_EQ(u32At(last.Bytes(), 4), 808u);
    EXPECT_EQ(u32At(last.Bytes(), 8), 0u);

    // Entries are numbered from 1 to Count, so both 0 and 3 lie outside a library of two.
    EXPECT_EQ(lib.Remove(0, last), ColorLibrary::EditResult::NoSuchEntry);
    EXPECT_EQ(lib.Remove(3, last), ColorLibrary::EditResult::NoSuchEntry);
}

TEST(ColorLibrary, SavingAfterADeleteOverwritesTheOldTail)
{
    ColorLibrary lib = twoNamed(), after, again;
    ASSERT_EQ(lib.Remove(1, after), ColorLibrary::EditResult::Done);
    const std::vector<std::uint32_t> c{0xAABBCC};
    // The new entry starts at the last end in use, 812, and not at the end of the file. One colour
    // brings the end to 816, still inside the 820 bytes, so the file does not grow.
    ASSERT_EQ(after.Append(c, QString(), again), ColorLibrary::EditResult::Done);
    EXPECT_EQ(again.Bytes().size(), 820);
    EXPECT_EQ(u32At(again.Bytes(), 8), 816u);
    EXPECT_EQ(u32At(again.Bytes(), 812), 0xAABBCCu);
    EXPECT_EQ(u32At(again.Bytes(), 816), 0x070809u) << "beyond the new entry the old bytes stay";
    ColorLibrary back;
    ASSERT_TRUE(ColorLibrary::Parse(again.Bytes(), again.NamesBytes(), back));
    // The 4 old bytes after 816 belong to no entry, and a named entry stands beside an unnamed
    // one.
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Label(1), QStringLiteral("Sea"));
    EXPECT_EQ(back.Label(2), QStringLiteral("1Color"));
}

TEST(ColorLibrary, DamagedFilesAreRefusedAndNothingChanges)
{
    QByteArray endBeyond = handMadeLibrary({kA});
    endBeyond[4] = char(0xF0); // end[1] = 0x7FFFFFF0
    endBeyond[5] = char(0xFF);
    endBeyond[6] = char(0xFF);
    endBeyond[7] = char(0x7F);
    QByteArray notWhole = handMadeLibrary({kA});
    // The low byte of 808 is 0x28; 0x26 makes it 806, so the entry would be 6 bytes long, which is
    // no whole number of colours.
    notWhole[4] = char(0x26); // 806
    QByteArray notALibrary = handMadeLibrary({kA});
    // 0x24 in place of 0x20 turns 800 into 804, so the first entry would not start right behind
    // the table.
    notALibrary[0] = char(0x24); // end[0] = 804
    // Cut at 812, the table is whole but the second entry, which should end at 820, is not.
    QByteArray truncated = handMadeLibrary({kA, kB}).left(812);
    // One colour more than the longest sequence allowed; the accepted 32767 is checked after the
    // loop.
    QByteArray tooMany = handMadeLibrary({std::vector<std::uint32_t>(32768, 1)});

    struct Row {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"empty", QByteArray()},
        {"inside the table", handMadeLibrary({kA}).left(799)},
        {"end[0] not 800", notALibrary},
        {"end[1] far beyond the file", endBeyond},
        {"not whole colours", notWhole},
        {"the last entry cut off", truncated},
        {"an entry of 32768 colours", tooMany},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Starts from a filled library, so a parse that changed its output before failing would be
        // noticed.
        ColorLibrary lib = twoNamed();
        const ColorLibrary before = lib;
        QString reason;
        EXPECT_FALSE(ColorLibrary::Parse(r.bytes, QByteArray(), lib, &reason));
        // Each refusal has to give a reason as well, not just false.
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_TRUE(lib.SameAs(before));
    }

    // 32767 colours are still a sequence.
    ColorLibrary big;
    ASSERT_TRUE(ColorLibrary::Parse(handMadeLibrary({std::vector<std::uint32_t>(32767, 1)}), QByteArray(), big));
    EXPECT_EQ(big.At(1).ColourCount(), 32767);
}

TEST(ColorLibrary, TheListEndsAtTheFirstEndThatDoesNotGrow)
{
    QByteArray b = handMadeLibrary({kA, kB});
    // end[2] = end[1]: one entry; what follows is not looked at.
    b[8] = b[4];
    // Two bytes are enough: the upper halves of both ends are zero, so end[2] becomes 808 like
    // end[1].
    b[9] = b[5];
    // end[3] becomes 65535, far past the file. It would be refused if the reader went on after the
    // list had closed.
    b[12] = char(0xFF);
    b[13] = char(0xFF);
    ColorLibrary lib;
    ASSERT_TRUE(ColorLibrary::Parse(b, QByteArray(), lib));
    EXPECT_EQ(lib.Count(), 1);
    // Bytes after the last entry (left by a delete) are allowed.
    ASSERT_TRUE(ColorLibrary::Parse(handMadeLibrary({kA}, 40), QByteArray(), lib));
    // The file has 848 bytes while the last end is 808; the 40 zeros behind it add no entry.
    EXPECT_EQ(lib.Count(), 1);
    // The bare table.
    ASSERT_TRUE(ColorLibrary::Parse(handMadeLibrary({}), QByteArray(), lib));
    EXPECT_EQ(lib.Count(), 0);
    // A bare table counts as an existing library without entries, unlike a missing file, where
    // HasFile is false.
    EXPECT_TRUE(lib.HasFile());
}

TEST(ColorLibrary, AnOversizedFileIsNotRead)
{
    gctest::ScratchDir dir;
    const QString clr = dir.file(QStringLiteral("ColorLib.clr"));
    {
        QFile f(clr);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(handMadeLibrary({kA}));
        // One byte over the limit, reached by resizing instead of writing. The start of the file
        // is a valid library with bytes behind it, which is allowed, so the size alone can cause
        // the refusal.
        ASSERT_TRUE(f.resize(qint64(colorlib::kMaxFileBytes) + 1)); // sparse
    }
    ColorLibrary lib = twoNamed();
    QString reason;
    EXPECT_EQ(colorlib::ReadLibrary(clr, dir.file(QStringLiteral("ColorLib.ini")), lib, &reason),
              colorlib::ReadStatus::Refused);
    // The library given in keeps its two entries, since a refused read must not empty it.
    EXPECT_EQ(lib.Count(), 2);
    EXPECT_FALSE(reason.isEmpty());
}

TEST(ColorLibrary, NamesThatWouldBreakTheFileAreRefused)
{
    const ColorLibrary lib;
    ColorLibrary out;
    // Brackets and the equals sign are syntax in the names file, and a line break would split an
    // entry. U+2028 is the Unicode line separator.
    for (const QString& bad : {QStringLiteral("a[b"), QStringLiteral("a]"), QStringLiteral("x=y"),
                               QStringLiteral("two\nlines"), QStringLiteral("cr\rhere"), QStringLiteral("tab\there"),
                               QString(QChar(0x2028))}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(colorlib::IsStorableName(bad));
        EXPECT_EQ(lib.Append(kA, bad, out), ColorLibrary::EditResult::BadName);
        // out is shared by the rounds and none of them succeeds, so it must still be the empty
        // library.
        EXPECT_FALSE(out.HasFile());
    }
    // Anything else comes back exactly, quotes, blanks and other scripts included.
    for (const QString& good : {QStringLiteral("Sunset 2"), QString::fromUtf8("日落"), QStringLiteral("\"quoted\""),
                                QStringLiteral(" spaced "), QStringLiteral("semi;colon")}) {
        SCOPED_TRACE(good.toStdString());
        ASSERT_EQ(lib.Append(kA, good, out), ColorLibrary::EditResult::Done);
        ColorLibrary back;
        // The names go through their written form, so a name that has quotes or outer blanks of
        // its own must survive the quotes put around it.
        ASSERT_TRUE(ColorLibrary::Parse(out.Bytes(), out.NamesBytes(), back));
        EXPECT_EQ(back.Label(1), good);
    }
}

TEST(ColorLibrary, ANameIsShownOnlyForTheColoursItWasGivenTo)
{
    const ColorLibrary lib = twoNamed();
    // The colour file changed apart from the names: entry 1 is now B.
    ColorLibrary removed;
    ASSERT_EQ(lib.Remove(1, removed), ColorLibrary::EditResult::Done);
    ColorLibrary back;
    // Joins the colours after the delete with the names from before it. Name1 carries the check
    // value of kA, entry 1 now holds kB, and the label falls back to the colour count.
    ASSERT_TRUE(ColorLibrary::Parse(removed.Bytes(), lib.NamesBytes(), back));
    EXPECT_EQ(back.Label(1), QStringLiteral("3Color")) << "the old name of entry 1 belongs to A";
}

TEST(ColorLibrary, AppendRefusals)
{
    ColorLibrary lib, next;
    EXPECT_EQ(lib.Append({}, QString(), next), ColorLibrary::EditResult::EmptySequence);
    // The same limit as in Parse: 32767 colours are accepted and 32768 are not.
    const std::vector<std::uint32_t> tooLong(32768, 0);
    EXPECT_EQ(lib.Append(tooLong, QString(), next), ColorLibrary::EditResult::TooLong);

    const std::vector<std::uint32_t> one{0x00ABCDEF};
    // Slot 0 of the table holds the start value, which leaves 199 of the 200 slots for entries.
    // Each round continues from the result of the one before.
    for (int i = 0; i < colorlib::kMaxEntries; ++i) {
        ASSERT_EQ(lib.Append(one, QString(), next), ColorLibrary::EditResult::Done) << i;
        lib = next;
    }
    EXPECT_EQ(lib.Count(), 199);
    // Slot 199 is the last 4 bytes of the table, 796 to 799, and holds 800 + 796 = 1596.
    EXPECT_EQ(u32At(lib.Bytes(), 4 * 199), 800u + 199 * 4) << "the 199th entry fills the last slot";
    EXPECT_EQ(lib.Append(one, QString(), next), ColorLibrary::EditResult::Full);
    ColorLibrary back;
    ASSERT_TRUE(ColorLibrary::Parse(lib.Bytes(), QByteArray(), back));
    // A full table has no closing slot behind its last end, so the reader has to stop at 199 by
    // itself.
    EXPECT_EQ(back.Count(), 199);
}

TEST(ColorLibrary, AFailedWriteIsReportedAndPutsTheNamesBack)
{
    gctest::ScratchDir dir;
    const QString names = dir.file(QStringLiteral("ColorLib.ini"));
    dir.write(QStringLiteral("ColorLib.ini"), "[ColorLib]\nold\n");
    // The folder does not exist, so the colour file cannot be written, while the names file beside
    // it can.
    const QString clr = dir.file(QStringLiteral("missing-folder/ColorLib.clr"));
    QString error;
    EXPECT_FALSE(colorlib::WriteLibrary(twoNamed(), clr, names, &error));
    EXPECT_FALSE(error.isEmpty());
    // The old content comes back byte for byte, so names and colours on disk still belong together
    // after the failure.
    EXPECT_EQ(dir.read(QStringLiteral("ColorLib.ini")), QByteArray("[ColorLib]\nold\n"));

    // A names file that cannot be written stops before the colour file.
    QDir(dir.path()).mkdir(QStringLiteral("names-is-a-folder"));
    const QString clr2 = dir.file(QStringLiteral("ColorLib2.clr"));
    EXPECT_FALSE(colorlib::WriteLibrary(twoNamed(), clr2, dir.file(QStringLiteral("names-is-a-folder")), &error));
    EXPECT_FALSE(QFile::exists(clr2));
}
