// The card output: names, the card test, and whole outputs onto a computer folder and a card
// folder standing in for a mounted FAT card.
#include "layout/card/CardOutput.h"

#include "editor/app/SharedState.h"
#include "core/model/CtrlData.h"
#include "core/model/FrameData.h"
#include "core/model/FrameManager.h"
#include "layout/file/LayoutFile.h"
#include "layout/file/PinSets.h"
#include "platform/LFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace card;

namespace {

// The row goes into the upper 16 bits and the column into the lower 16, so cell(1, 3) is
// 0x00010003. Both must stay within 0 to 65535, or a column would spill into the row.
std::uint32_t cell(int row, int col)
{
    return (std::uint32_t(row) << 16) | std::uint32_t(col);
}

// The number replaces what follows the last underscore of the file name, so left_A.dat becomes
// left_2.dat. A name without an underscore is replaced whole, main.dat becoming 2.dat. Underscores
// in folder names must not count, which the my_dir and my_shows rows pin down.
TEST(CardNames, PathsOfTheControllers)
{
    struct Case {
        std::size_t controllers;
        QString first;
        QString second; // path of controller 2 (index 1)
    };
    const Case cases[] = {
        {2, "F/CtrlData_1.dat", "F/CtrlData_2.dat"},
        {2, "F/left_A.dat", "F/left_2.dat"},
        {2, "F/main.dat", "F/2.dat"},
        {2, "G/my_dir/main.dat", "G/my_dir/2.dat"},
        {2, "/home/u/my_shows/main.dat", "/home/u/my_shows/2.dat"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FollowingPath(c.first, 1), c.second) << c.first.toStdString();
    // The index counts from 0 and the number in the name from 1. A single controller gets a name
    // without a number.
    EXPECT_EQ(ProposedName(1, 0), "CtrlData.dat");
    EXPECT_EQ(ProposedName(2, 0), "CtrlData_1.dat");
    EXPECT_EQ(ProposedName(3, 2), "CtrlData_3.dat");
}

// The extension is what follows the last dot of the file name, and it is swapped for .dat or added
// where there is none. The a.b rows guard against taking a dot in a folder name for the start of
// an extension.
TEST(CardNames, DataFileOfAChosenPath)
{
    const std::pair<QString, QString> cases[] = {
        {"F/show.dat", "F/show.dat"},
        {"F/show.bin", "F/show.dat"},
        {"F/show", "F/show.dat"},
        {"F/a.b/show", "F/a.b/show.dat"},
        {"F/a.b/show.x.y", "F/a.b/show.x.dat"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DataPath(in), out) << in.toStdString();
}

// Two conditions must hold together: a FAT type (vfat or msdos), and a sign of a card, which is
// the removable flag, USB or an mmcblk device. Optical and floppy devices are refused even when
// they are removable and carry vfat. The last row is a FAT partition on a fixed disk, which must
// not be offered for wiping.
TEST(CardVolumesTest, CardTest)
{
    struct Case {
        bool removable;
        const char* device;
        const char* fs;
        bool usb;
        bool accepted;
    };
    const Case cases[] = {
        {true, "/dev/sdb1", "vfat", false, true},
        {false, "/dev/mmcblk0p1", "vfat", false, true},
        {false, "/dev/sdc1", "vfat", true, true},
        {true, "/dev/sdb1", "msdos", false, true},
        {true, "/dev/sdb1", "exfat", false, false},
        {true, "/dev/sdb1", "ntfs3", false, false},
        {true, "/dev/sdb1", "fuseblk", false, false},
        {true, "/dev/sr0", "iso9660", false, false},
        {true, "/dev/sr0", "vfat", false, false},
        {true, "/dev/fd0", "vfat", false, false},
        {false, "/dev/sda2", "vfat", false, false},
    };
    for (const Case& c : cases) {
        CardVolume v;
        v.root = "/media/u/CARD";
        v.device = c.device;
        v.fsType = c.fs;
        v.removable = c.removable;
        v.usb = c.usb;
        EXPECT_EQ(IsCardVolume(v), c.accepted) << c.device << " " << c.fs;
    }
    // These values match the first accepted row above, so the read-only flag alone causes the
    // refusal.
    CardVolume ro;
    ro.root = "/media/u/CARD";
    ro.device = "/dev/sdb1";
    ro.fsType = "vfat";
    ro.removable = true;
    ro.readOnly = true;
    EXPECT_FALSE(IsCardVolume(ro));
}

// Stands in for the system's list of mounted volumes. With presentFor set to a positive count the
// volumes vanish after that many calls, which plays a card pulled out during an output.
class FakeVolumes final : public CardVolumes {
public:
    std::vector<CardVolume> volumes;
    int presentFor = -1; // calls of mounted() that still list the volumes (-1: always)
    std::vector<CardVolume> mounted() override
    {
        // Zero is tested before the countdown, so presentFor = 1 gives one full list and then
        // empty ones. A negative value is left as it is and keeps the volumes listed.
        if (presentFor == 0)
            return {};
        if (presentFor > 0)
            --presentFor;
        return volumes;
    }
    // The values are ones IsCardVolume accepts, so a plain scratch folder passes as the root of a
    // mounted card.
    void addCard(const QString& root)
    {
        CardVolume v;
        v.root = root;
        v.device = "/dev/sdb1";
        v.fsType = "vfat";
        v.label = "CARD";
        v.removable = true;
        volumes.push_back(v);
    }
};

// Plays the user: the answers are set before the run, and the questions and outcomes are counted
// for the checks after it. As built, it cancels the save dialog, chooses no card and refuses the
// wipe, so a test sets just the answers it needs.
class FakeUi final : public CardOutputUi {
public:
    std::optional<QString> path;
    std::optional<QString> card;
    bool wipe = false;
    QStringList proposed;
    int cardAsked = 0;
    int wipeAsked = 0;
    int nothing = 0;
    int done = 0;
    QStringList failures;
    QStringList notes;
    std::vector<int> progressSeen;

    std::optional<QString> savePath(const QString& name) override
    {
        proposed << name;
        return path;
    }
    std::optional<QString> chooseCard(const std::vector<CardVolume>&) override
    {
        ++cardAsked;
        return card;
    }
    bool confirmWipe(const CardVolume&, int) override
    {
        ++wipeAsked;
        return wipe;
    }
    void progress(int p) override { progressSeen.push_back(p); }
    bool copyProgress(const QString&, std::int64_t, std::int64_t) override { return true; }
    void nothingWritten() override { ++nothing; }
    void finished(const QStringList& n) override
    {
        ++done;
        notes = n;
    }
    void failed(const QStringList& f) override { failures << f; }
};

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test six known frames, an empty computer folder and an empty card folder that is
// listed as a mounted card. Tests add their controllers with addCtrl, set the answers in ui and
// then run job().
class CardOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        sets = BuiltInPinSets();
        for (int f = 0; f < 6; ++f) {
            // The colours are passed as R, G, B and depend on the frame number, so frame 3 is 30,
            // 31, 32 throughout. The bytes in a data file therefore tell which frame they came
            // from.
            auto frame = std::make_unique<CFrameData>(4, 2, std::uint8_t(10 * f), std::uint8_t(10 * f + 1),
                                                      std::uint8_t(10 * f + 2));
            frames.push_back(std::move(frame));
        }
        // The resolved path serves both as the volume's root and as the user's choice, so the two
        // strings agree even if the scratch folder is reached through a link.
        card = QDir(cardDir.path()).canonicalPath();
        volumes.addCard(card);
    }
    void TearDown() override { ResetSharedState(); }

    // Adds a controller with one lamp on each port, spread over the 2 x 4 grid: port 0 at (0, 0),
    // port 1 at (1, 1), port 2 at (0, 2). The reference stays valid while further controllers are
    // added, because the vector moves the pointers and not the objects, but ctrls.clear() ends it.
    CCtrlData& addCtrl(int ports)
    {
        auto c = std::make_unique<CCtrlData>(std::uint8_t{0});
        c->m_portCount = std::uint16_t(ports);
        for (int p = 0; p < ports; ++p)
            c->m_ports[std::size_t(p)] = {cell(p % 2, p % 4)};
        ctrls.push_back(std::move(c));
        return *ctrls.back();
    }

    // Builds a job for the frames from first up to but not including last. The job points into the
    // fixture (the lambda captures this, layoutSource holds addresses), so it must not outlive the
    // test, and the controllers have to be added before the call.
    CardOutputJob job(int first = 0, int last = 6)
    {
        CardOutputJob j;
        j.ctrls = ctrls;
        j.geometry.frameCols = 4;
        j.geometry.frameRows = 2;
        j.geometry.gridCols = 4;
        j.geometry.gridRows = 2;
        j.geometry.pinSets = &sets;
        j.first = first;
        j.last = last;
        // The output asks for a source by the kind of map it needs. For the 5-channel kind no twin
        // list is passed, just the 24-bit frames and five zero bytes.
        j.frames = [this](MapKind kind) -> std::unique_ptr<FrameSource> {
            if (kind == MapKind::Rgb24)
                return std::make_unique<Frames24>(&frames);
            return std::make_unique<Frames5>(nullptr, &frames, std::array<std::uint8_t, 5>{});
        };
        j.layoutSource.rows = 2;
        j.layoutSource.cols = 4;
        j.layoutSource.ctrls = &ctrls;
        j.layoutSource.pinSets = &sets;
        return j;
    }

    // Hidden entries and folders are included, so a leftover temporary file would show up in the
    // comparisons. Sorting by name puts capitals first, hence QX.cfg ahead of old.txt in the
    // expected lists.
    QStringList cardEntries() const
    {
        return QDir(card).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    PinSetTable sets;
    CFrameList frames;
    std::vector<std::unique_ptr<CCtrlData>> ctrls;
    gctest::ScratchDir pcDir;
    gctest::ScratchDir cardDir;
    QString card;
    FakeVolumes volumes;
    FakeUi ui;
};

// A user's range of three to five, counted from 1, is first = 2 and last = 5 here, with last
// excluded. That makes three frames.
TEST_F(CardOutput, RangeThreeToFiveWritesFramesTwoToFour)
{
    addCtrl(1);
    ui.path = pcDir.file("show.dat");
    const CardOutputResult r = RunCardOutput(job(2, 5), volumes, ui);
    ASSERT_TRUE(r.failures.isEmpty()) << r.failures.join('\n').toStdString();
    const QByteArray data = fileBytes(pcDir.file("show.dat"));
    ASSERT_EQ(data.size(), 3 * 6144);
    for (int j = 0; j < 3; ++j) {
        // For j = 1 the frame is 3, and the bytes at offset 6144 must be 30, 31, 32. The fourth
        // byte belongs to the second lamp place of the port, which has no lamp and stays 0.
        const int f = 2 + j; // pixel (0, 0) of frame f: R 10f, G 10f + 1, B 10f + 2
        const char want[4] = {char(10 * f), char(10 * f + 1), char(10 * f + 2), 0};
        EXPECT_EQ(data.mid(j * 6144, 4), QByteArray(want, 4));
    }
    EXPECT_EQ(ui.proposed, QStringList{"CtrlData.dat"});
}

// With nothing to write, the user must not be asked for a file name first, so the check for ports
// has to come before the save dialog.
TEST_F(CardOutput, NoPortsAnywhereAsksNothingAndSaysNothingWasWritten)
{
    addCtrl(0);
    addCtrl(0);
    const CardOutputResult r = RunCardOutput(job(), volumes, ui);
    EXPECT_TRUE(ui.proposed.isEmpty());
    EXPECT_EQ(ui.nothing, 1);
    EXPECT_EQ(ui.done, 0);
    EXPECT_FALSE(r.finished);
}

// The grid size is the divisor when a cell is mapped to a frame pixel, so a grid without columns
// has to be turned away before any mapping.
TEST_F(CardOutput, GridWithoutCellsWritesNothing)
{
    addCtrl(1);
    CardOutputJob j = job();
    j.geometry.gridCols = 0;
    RunCardOutput(j, volumes, ui);
    EXPECT_TRUE(ui.proposed.isEmpty());
    EXPECT_EQ(ui.nothing, 1);
}

// ui.path is left empty, which is the cancelled dialog. The user ended the output, so neither a
// success, a failure nor the nothing-written message may follow.
TEST_F(CardOutput, CancelledSaveDialogEndsWithoutAMessage)
{
    addCtrl(1);
    const CardOutputResult r = RunCardOutput(job(), volumes, ui);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(ui.done + ui.nothing, 0);
    EXPECT_TRUE(ui.failures.isEmpty());
    EXPECT_TRUE(QDir(pcDir.path()).isEmpty());
}

// Runs the full path: both data files are saved on the computer, then the card is chosen and wiped
// once for the whole output and not per controller, and the files are copied with a configuration
// beside them.
TEST_F(CardOutput, TwoControllersOntoACardHoldingAnOldFile)
{
    addCtrl(1);
    addCtrl(3);
    cardDir.write("old.txt", "old");
    ui.path = pcDir.file("CtrlData_1.dat");
    ui.card = card;
    ui.wipe = true;
    const CardOutputResult r = RunCardOutput(job(), volumes, ui);
    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join('\n').toStdString();
    EXPECT_EQ(ui.wipeAsked, 1);
    EXPECT_EQ(ui.cardAsked, 1);
    EXPECT_EQ(ui.done, 1);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(cardEntries(), (QStringList{"CtrlData_1.dat", "CtrlData_2.dat", "QX.cfg"}));
    for (const QString& name : {QString("CtrlData_1.dat"), QString("CtrlData_2.dat")}) {
        const QByteArray pc = fileBytes(pcDir.file(name));
        // Checking the size first makes sure that the comparison with the card's copy is not one
        // of two empty arrays.
        EXPECT_EQ(pc.size(), 6 * 6144);
        EXPECT_EQ(fileBytes(card + "/" + name), pc) << name.toStdString();
    }
    // The second controller wrote QX.cfg last: its header and the layout block.
    bool ok = false;
    // The layout block is built again from the same source as the job's, so the expected
    // configuration does not depend on the file that was written.
    const QByteArray block = layout::LayoutBlockBytes(job().layoutSource, &ok);
    ASSERT_TRUE(ok);
    const QByteArray cfg = fileBytes(card + "/QX.cfg");
    EXPECT_EQ(cfg, layout::CfgFileBytes(*ctrls[1], 0, block));
    // The header takes a fixed 8000 bytes and the layout block follows directly, which is why the
    // SCU7 mark is looked for at offset 8000.
    ASSERT_EQ(cfg.size(), 8000 + block.size());
    EXPECT_EQ(cfg.left(3), QByteArray("\x01\x01\x00", 3)); // u8 1, u16 one group
    // Apart from the first three bytes the header is zero here, since addCtrl sets no flags and no
    // pin set other than 0.
    EXPECT_EQ(cfg.mid(3, 8000 - 3), QByteArray(8000 - 3, '\0'));
    EXPECT_EQ(cfg.mid(8000, 4), QByteArray("SCU7"));
}

// Refusing the wipe does not cancel the output: the new files are added beside the old one and the
// run counts as finished.
TEST_F(CardOutput, WipeAnsweredNoKeepsTheCardsFiles)
{
    addCtrl(1);
    cardDir.write("old.txt", "old");
    ui.path = pcDir.file("show.dat");
    ui.card = card;
    const CardOutputResult r = RunCardOutput(job(), volumes, ui);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(ui.wipeAsked, 1);
    EXPECT_EQ(cardEntries(), (QStringList{"QX.cfg", "old.txt", "show.dat"}));
}

TEST_F(CardOutput, EmptyCardIsNotQuestioned)
{
    addCtrl(1);
    ui.path = pcDir.file("show.dat");
    ui.card = card;
    RunCardOutput(job(), volumes, ui);
    EXPECT_EQ(ui.wipeAsked, 0);
    EXPECT_EQ(ui.done, 1);
}

// Configuration files found beside the saved layout are copied under their own names and take the
// place of QX.cfg, which is absent from all the expected lists. With two controllers the numbered
// files are taken, or the single show.cfg if that is what exists.
TEST_F(CardOutput, SavedLayoutsControllerFilesGoOntoTheCardUnderTheirNames)
{
    struct Case {
        const char* name;
        int controllers;
        QStringList layoutFiles; // beside show.scu
        QStringList onCard;
    };
    const Case cases[] = {
        {"one controller", 1, {"show.cfg"}, {"CtrlData.dat", "show.cfg"}},
        {"two controllers", 2, {"show_1.cfg", "show_2.cfg"}, {"CtrlData_1.dat", "CtrlData_2.dat", "show_1.cfg", "show_2.cfg"}},
        {"two, only the single file", 2, {"show.cfg"}, {"CtrlData_1.dat", "CtrlData_2.dat", "show.cfg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctrls.clear();
        for (int i = 0; i < c.controllers; ++i)
            addCtrl(1);
        gctest::ScratchDir layoutDir;
        // Each file holds its own name as its content, so a file copied under the wrong name is
        // noticed.
        for (const QString& f : c.layoutFiles)
            layoutDir.write(f, f.toLatin1());
        // Rows share one card folder, so it is emptied first; files of the row before would spoil
        // the list of entries and bring up the wipe question.
        LFile::DeleteFolder(card, false);
        ui = FakeUi();
        ui.path = pcDir.file(ProposedName(std::size_t(c.controllers), 0));
        ui.card = card;
        CardOutputJob j = job();
        // show.scu itself is not created. Its path alone is enough to find the configuration files
        // beside it.
        j.sculptFile = layoutDir.file("show.scu");
        const CardOutputResult r = RunCardOutput(j, volumes, ui);
        EXPECT_TRUE(r.finished) << r.failures.join('\n').toStdString();
        EXPECT_EQ(cardEntries(), c.onCard);
        for (const QString& f : c.layoutFiles)
            EXPECT_EQ(fileBytes(card + "/" + f), f.toLatin1());
    }
}

// The data file is saved on the card before the wipe is carried out, so the wipe has to spare it
// while still removing old.txt. The size check shows that the file is whole and not just present.
TEST_F(CardOutput, DataSavedOntoTheCardSurvivesTheWipe)
{
    addCtrl(1);
    cardDir.write("old.txt", "old");
    ui.path = card + "/show.dat";
    ui.card = card;
    ui.wipe = true;
    const CardOutputResult r = RunCardOutput(job(), volumes, ui);
    EXPECT_TRUE(r.finished) << r.failures.join('\n').toStdString();
    EXPECT_EQ(cardEntries(), (QStringList{"QX.cfg", "show.dat"}));
    EXPECT_EQ(fileBytes(card + "/show.dat").size(), 6 * 6144);
}

// The first two rows fail on the computer, so the card question must not come up. The others fail
// after a card was chosen. In all of them the user sees the failures and no success message.
TEST_F(CardOutput, FailedWritesAreListedAndNeverCalledFinished)
{
    struct Case {
        const char* name;
        QString path;
        QString cardBlocker; // a folder on the card in the way of a card file
        bool cardRemoved;
        int cardAsked;
    };
    pcDir.write("afile", "x");
    const Case cases[] = {
        {"data folder is a file", pcDir.file("afile/show.dat"), {}, false, 0},
        {"data folder missing", pcDir.file("none/show.dat"), {}, false, 0},
        {"card file blocked by a folder", pcDir.file("show.dat"), "show.dat", false, 1},
        {"card configuration blocked", pcDir.file("show.dat"), "QX.cfg", false, 1},
        {"card removed before the end", pcDir.file("show.dat"), {}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctrls.clear();
        addCtrl(1);
        LFile::DeleteFolder(card, false);
        // The blocking folder has a folder inside it, so it is not empty and cannot be removed by
        // a plain rmdir. The wipe stays refused, so it is still there when the card file is
        // written.
        if (!c.cardBlocker.isEmpty())
            QDir(card).mkpath(c.cardBlocker + "/inside");
        ui = FakeUi();
        ui.path = c.path;
        ui.card = card;
        // A count of 1 lists the card for the first call, the one that offers it, and for none
        // after that. The output must therefore look at the mounted volumes again before it
        // reports success.
        volumes.presentFor = c.cardRemoved ? 1 : -1;
        const CardOutputResult r = RunCardOutput(job(), volumes, ui);
        volumes.presentFor = -1;
        EXPECT_FALSE(r.finished);
        EXPECT_EQ(ui.done, 0);
        EXPECT_FALSE(ui.failures.isEmpty());
        EXPECT_EQ(ui.cardAsked, c.cardAsked);
    }
}

// Pin set 99 lies past the table. The output reports it and skips that controller, without
// stopping the other. The remaining controller keeps its own number, so the proposed name is
// CtrlData_2.dat although it is the only file. Controllers and ports are counted from 1 in the
// message.
TEST_F(CardOutput, BadControllerIsReportedAndTheOthersWritten)
{
    addCtrl(1).m_portPinSet[0] = 99;
    addCtrl(1);
    ui.path = pcDir.file("CtrlData_2.dat");
    const CardOutputResult r = RunCardOutput(job(), volumes, ui);
    EXPECT_FALSE(r.finished);
    ASSERT_EQ(ui.failures.size(), 1);
    EXPECT_TRUE(ui.failures[0].startsWith("Controller 1: port 1")) << ui.failures[0].toStdString();
    EXPECT_EQ(ui.proposed, QStringList{"CtrlData_2.dat"});
    EXPECT_TRUE(QFileInfo::exists(pcDir.file("CtrlData_2.dat")));
    EXPECT_FALSE(QFileInfo::exists(pcDir.file("CtrlData_1.dat")));
}

// Choosing no card is a normal end, with the data left on the computer. Choosing a folder that is
// not the root of a listed card is a failure.
TEST_F(CardOutput, CardLeftOutOrAFolderThatIsNoCard)
{
    addCtrl(1);
    ui.path = pcDir.file("show.dat");
    RunCardOutput(job(), volumes, ui);
    EXPECT_EQ(ui.done, 1);
    EXPECT_TRUE(cardEntries().isEmpty());

    ui = FakeUi();
    ui.path = pcDir.file("show.dat");
    ui.card = pcDir.path();
    const CardOutputResult r = RunCardOutput(job(), volumes, ui);
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(ui.failures.size(), 1);
}

// The path must be exactly the root of a mounted card: a folder below it and an empty path are
// refused. The system root is refused even when the list names it as a card.
TEST_F(CardOutput, WipeOnlyOnTheRootOfACard)
{
    EXPECT_TRUE(MayWipe(card, volumes));
    EXPECT_FALSE(MayWipe(card + "/sub", volumes));
    EXPECT_FALSE(MayWipe(QString(), volumes));
    FakeVolumes rootCard;
    rootCard.addCard("/");
    EXPECT_FALSE(MayWipe("/", rootCard));
}

// The port takes 512 lamps, so 600 - 512 = 88 are left out. This is a note given with the finish
// and not a failure.
TEST_F(CardOutput, WhatTheFilesLeaveOutIsToldWithTheFinish)
{
    CCtrlData& c = addCtrl(1);
    c.m_ports[0].assign(600, cell(0, 0));
    ui.path = pcDir.file("show.dat");
    const CardOutputResult r = RunCardOutput(job(), volumes, ui);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(ui.notes, QStringList{"Controller 1: 88 lamps lie beyond what their ports take and are not written."});
}

// A FAT file holds at most 2^32 - 1 = 4294967295 bytes. At 98304 bytes a frame, 43690 frames make
// 4294901760 and still fit, while one more gives 4295000064.
TEST_F(CardOutput, FileTooLargeForFat)
{
    EXPECT_LE(DataFileBytes(98304, 0, 43690), kFatMaxFileBytes);
    EXPECT_GT(DataFileBytes(98304, 0, 43691), kFatMaxFileBytes);
}

// A small tmpfs mounted here stands in for a full card and a full disk.
using gctest::SmallDisk;

// Both halves write 36 KiB into 16 KiB of space, first with the card too small and then with the
// computer's disk too small. The skip returns from the whole test, so without the right to mount
// neither half runs.
TEST_F(CardOutput, FullCardAndFullDiskAreReportedAndNothingIsCalledFinished)
{
    addCtrl(1); // 6 frames of 6144 bytes: 36 KiB
    {
        SmallDisk fullCard("16k");
        if (!fullCard.mounted)
            GTEST_SKIP() << "a small tmpfs cannot be mounted here (no privilege)";
        // The fixture's own list names the scratch card folder, so the small disk needs a list of
        // its own to be accepted as a card.
        FakeVolumes cards;
        cards.addCard(fullCard.root);
        ui.path = pcDir.file("show.dat");
        ui.card = fullCard.root;
        const CardOutputResult r = RunCardOutput(job(), cards, ui);
        EXPECT_FALSE(r.finished);
        EXPECT_EQ(ui.done, 0);
        ASSERT_FALSE(ui.failures.isEmpty());
        // The file and the system's reason.
        EXPECT_TRUE(ui.failures.contains(fullCard.root + "/show.dat: could not be written to the card: No space left on device."))
            << ui.failures.join('\n').toStdString();
        // No partial file on the card: only the configuration fitted.
        EXPECT_EQ(QDir(fullCard.root).entryList(QDir::Files | QDir::Hidden), QStringList{"QX.cfg"});
    }
    {
        SmallDisk fullDisk("16k");
        ui = FakeUi();
        ui.path = fullDisk.root + "/show.dat";
        ui.card = card;
        const CardOutputResult r = RunCardOutput(job(), volumes, ui);
        EXPECT_FALSE(r.finished);
        EXPECT_EQ(ui.done, 0);
        EXPECT_EQ(ui.cardAsked, 0) << "a data file that failed is not copied";
        EXPECT_EQ(ui.failures, QStringList{"Write file fail! " + fullDisk.root + "/show.dat (No space left on device)"})
            << ui.failures.join('\n').toStdString();
        // The data file that did not fit must be removed again, so that a cut-off file is not
        // taken for a good one.
        EXPECT_TRUE(QDir(fullDisk.root).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A real FAT file system: an image made and loop-mounted here, its device taken as a card.
class MountedFat final : public CardVolumes {
public:
    // The real system list is used, so reading the mount table is tested too. Just the volume at
    // root is marked removable, and the other volumes keep what the system reports.
    std::unique_ptr<CardVolumes> system = SystemCardVolumes();
    QString root;
    std::vector<CardVolume> mounted() override
    {
        auto v = system->mounted();
        for (CardVolume& c : v)
            if (c.root == root)
                c.removable = true; // loop devices are fixed disks to sysfs
        return v;
    }
};

TEST_F(CardOutput, OntoALoopMountedFatVolume)
{
    // With folders given, findExecutable searches those and not PATH, which often lacks the sbin
    // folders for ordinary users.
    const QString mkfs = QStandardPaths::findExecutable("mkfs.vfat", {"/usr/sbin", "/sbin", "/usr/bin"});
    if (mkfs.isEmpty())
        GTEST_SKIP() << "mkfs.vfat (dosfstools) is not installed";
    gctest::ScratchDir work;
    const QString image = work.file("card.img");
    const QString mnt = work.file("mnt");
    QDir().mkpath(mnt);
    {
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 8 << 20 is 8 MiB. The image must have its size before mkfs.vfat runs, since the file
        // system is laid out to fill it.
        ASSERT_TRUE(f.resize(8 << 20));
    }
    ASSERT_EQ(QProcess::execute(mkfs, {"-n", "CARD", image}), 0);
    if (QProcess::execute("mount", {"-o", "loop", "-t", "vfat", image, mnt}) != 0)
        GTEST_SKIP() << "a vfat image cannot be loop-mounted here (no loop device, no vfat or no privilege)";
    // Unmounts on every way out of the test, including a failed ASSERT. It is declared after work
    // and so destroyed before it, which takes the volume off before the scratch folder holding the
    // image and mount point is deleted.
    struct Unmount {
        QString m;
        ~Unmount() { QProcess::execute("umount", {m}); }
    } unmount{mnt};
    MountedFat fat;
    // The mount table lists resolved paths, and MountedFat compares the root as text.
    fat.root = QDir(mnt).canonicalPath();
    QFile old(fat.root + "/old.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    // Closing flushes the old file to the volume before the output starts, so the card is seen as
    // not empty and the wipe question comes up.
    old.close();
    addCtrl(1);
    addCtrl(2);
    ui.path = pcDir.file("CtrlData_1.dat");
    ui.card = fat.root;
    ui.wipe = true;
    const CardOutputResult r = RunCardOutput(job(), fat, ui);
    EXPECT_TRUE(r.finished) << r.failures.join('\n').toStdString();
    EXPECT_EQ(ui.wipeAsked, 1);
    for (const QString& name : {QString("CtrlData_1.dat"), QString("CtrlData_2.dat")})
        EXPECT_EQ(fileBytes(fat.root + "/" + name), fileBytes(pcDir.file(name)));
    EXPECT_FALSE(QFileInfo::exists(fat.root + "/old.txt"));
}

} // namespace
