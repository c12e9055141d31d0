// The layout view's picture, export and printing as a user meets them: a picture opened
// behind the layout, placed, made into the mask and wired along; pasted from the clipboard;
// cleared; edited in a paint program that hands over and exits at once; the layout exported
// in the format the file name asks for and printed; the switches and the output mode.
#include "LayoutViewFixture.h"
#include "layout/dialogs/DlgSizeSetting.h"

#include "core/controls/DocFileDialog.h"
#include "core/model/LangTexts.h"
#include "core/controls/SetSize.h"
#include "layout/view/LayoutCommands.h"
#include "layout/view/LayoutExport.h"
#include "platform/Bmp.h"
#include "platform/LFile.h"
#include "platform/MemoryProbe.h"
#include "platform/PaintEditWatch.h"

#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>

using namespace layouttest;
using namespace layoutview;

namespace {

// Left half white, right half black, of w x h pixels.
QImage HalfWhite(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(0xFF000000u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            img.setPixel(x, y, 0xFFFFFFFFu);
    return img;
}

std::size_t Ones(const std::vector<std::uint8_t>& v)
{
    return std::size_t(std::count(v.begin(), v.end(), std::uint8_t(1)));
}

class SculptViewPictureTest : public LayoutViewTest {
protected:
    void SetUp() override
    {
        LayoutViewTest::SetUp();
        theApp.m_tempDir = m_temp.path() + u'/';
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        gc::MemoryProbe::clearOverride();
        LayoutViewTest::TearDown();
    }
    // Opens a picture file through the command and its dialog.
    void OpenPicture(const QString& path)
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, path);
            d.pressOk();
        });
        gc::CommandRouter::instance().dispatch(lcmd::OpenPicture);
    }
    // Exports through the command: the file dialog gets name, the size dialog w x h.
    void Export(const QString& name, int w, int h)
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            if (d.templateId() == CDocFileDialog::IDD) {
                d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, name);
            } else {
                EXPECT_EQ(d.templateId(), CSetSize::IDD);
                EXPECT_EQ(d.GetDlgItemInt(CSetSize::IDC_WIDTH), m_view->m_gridCols * 10);
                EXPECT_EQ(d.GetDlgItemInt(CSetSize::IDC_HEIGHT), m_view->m_gridRows * 10);
                d.SetDlgItemInt(CSetSize::IDC_WIDTH, w);
                d.SetDlgItemInt(CSetSize::IDC_HEIGHT, h);
            }
            d.pressOk();
        });
        gc::CommandRouter::instance().dispatch(lcmd::ExportImage);
    }

    gctest::ScratchDir m_temp;
};

} // namespace

TEST_F(SculptViewPictureTest, APictureBehindTheLayoutIsPlacedMadeIntoTheMaskAndWiredAlong)
{
    Make();
    gc::CommandRouter& router = gc::CommandRouter::instance();
    router.setView(m_view);
    const QString file = m_files.file(QStringLiteral("behind.png"));
    ASSERT_TRUE(HalfWhite(64, 48).save(file));
    OpenPicture(file);
    ASSERT_FALSE(m_view->m_hPicture.isNull());
    EXPECT_EQ(m_view->m_pictureRect, (std::array<int, 4>{0, 0, 320, 240}));
    ASSERT_TRUE(m_view->m_pictureMask.Fits(32, 24));
    EXPECT_EQ(Ones(m_view->m_pictureMask.bits), 16u * 24u); // the left half

    // Placed 8 cells to the right, live while the dialog is open, rounded on OK.
    std::array<int, 4> live{};
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            auto* dlg = dynamic_cast<CDlgSizeSetting*>(&d);
            ASSERT_NE(dlg, nullptr);
            EXPECT_FLOAT_EQ(dlg->m_left, 0.0f);
            EXPECT_FLOAT_EQ(dlg->m_width, 32.0f);
            for (int i = 0; i < 80; ++i)
                dlg->OnSpin(CDlgSizeSetting::IDC_SPIN_LEFT, 1); // up adds a tenth
            live = m_view->m_pictureRect;
            d.pressOk();
        });
        ASSERT_TRUE(router.query(lcmd::PicturePlacement).enabled());
        router.dispatch(lcmd::PicturePlacement);
    }
    EXPECT_EQ(live, (std::array<int, 4>{80, 0, 400, 240}));
    EXPECT_EQ(m_view->m_pictureRect, (std::array<int, 4>{80, 0, 400, 240}));
    // The mask follows: columns 8..23 are white.
    const auto& mask = m_view->m_pictureMask.bits;
    EXPECT_EQ(Ones(mask), 16u * 24u);
    EXPECT_EQ(mask[7], 0);
    EXPECT_EQ(mask[8], 1);
    EXPECT_EQ(mask[23], 1);
    EXPECT_EQ(mask[24], 0);

    // A cancelled placement puts the picture back where it was.
    {
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            auto* dlg = dynamic_cast<CDlgSizeSetting*>(&d);
            ASSERT_NE(dlg, nullptr);
            for (int i = 0; i < 30; ++i)
                dlg->OnSpin(CDlgSizeSetting::IDC_SPIN_TOP, 1);
            EXPECT_EQ(m_view->m_pictureRect[1], 30);
            d.pressCancel();
        });
        router.dispatch(lcmd::PicturePlacement);
    }
    EXPECT_EQ(m_view->m_pictureRect, (std::array<int, 4>{80, 0, 400, 240}));

    // Wiring through the mask over the whole grid takes only the picture's cells.
    router.dispatch(lcmd::UseMask);
    EXPECT_EQ(m_view->m_useMask, 1);
    EXPECT_EQ(router.query(lcmd::UseMask).check(), 1);
    Region all;
    all.right = 32;
    all.bottom = 24;
    m_view->AutoWireRegion(all);
    const auto& port = g_ctrlData[0]->m_ports[0];
    ASSERT_EQ(port.size(), 16u * 24u);
    for (std::uint32_t c : port) {
        EXPECT_GE(int(c & 0xFFFF), 8);
        EXPECT_LE(int(c & 0xFFFF), 23);
    }

    // The picture is drawn behind the grid: white shows at a cell of its left half.
    QImage shown;
    m_view->Render(shown);
    const int cell = m_view->m_cellSize;
    const int left = m_view->m_originX - cell * 16, top = m_view->m_originY - cell * 12;
    EXPECT_EQ(shown.pixel(left + 10 * cell + 1, top + 20 * cell + 1) | 0xFF000000u, 0xFFFFFFFFu);
    router.dispatch(lcmd::ShowPicture);
    EXPECT_EQ(router.query(lcmd::ShowPicture).check(), 0);
    m_view->Render(shown);
    EXPECT_EQ(shown.pixel(left + 10 * cell + 1, top + 20 * cell + 1) | 0xFF000000u, 0xFF000000u);
}

TEST_F(SculptViewPictureTest, PasteTakesTheClipboardsImageOrTextAndNothingElse)
{
    Make();
    gc::CommandRouter::instance().setView(m_view);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setImage(HalfWhite(8, 6));
    gc::CommandRouter::instance().dispatch(lcmd::PastePicture);
    ASSERT_EQ(m_view->m_hPicture.size(), QSize(8, 6));
    EXPECT_EQ(Ones(m_view->m_pictureMask.bits), 16u * 24u);

    // An empty clipboard leaves the picture as it is.
    clipboard->clear();
    auto* empty = new QMimeData;
    clipboard->setMimeData(empty);
    gc::CommandRouter::instance().dispatch(lcmd::PastePicture);
    EXPECT_EQ(m_view->m_hPicture.size(), QSize(8, 6));

    // A text becomes blue on black, stretched over the placement.
    clipboard->setText(QStringLiteral("LED"));
    gc::CommandRouter::instance().dispatch(lcmd::PastePicture);
    ASSERT_FALSE(m_view->m_hPicture.isNull());
    EXPECT_NE(m_view->m_hPicture.size(), QSize(8, 6));
    EXPECT_GT(Ones(m_view->m_pictureMask.bits), 0u);
    EXPECT_LT(Ones(m_view->m_pictureMask.bits), 32u * 24u);
}

TEST_F(SculptViewPictureTest, AfterClearingThePictureTheMaskStillHoldsUntilTheGridChanges)
{
    Make();
    gc::CommandRouter::instance().setView(m_view);
    m_view->m_hPicture = HalfWhite(64, 48);
    m_view->MaskFromBitmap();
    gc::CommandRouter::instance().dispatch(lcmd::ClearPicture);
    EXPECT_TRUE(m_view->m_hPicture.isNull());
    ASSERT_TRUE(m_view->m_pictureMask.Fits(32, 24));
    m_view->m_useMask = 1;
    Region right;
    right.left = 20;
    right.right = 22;
    right.bottom = 1;
    m_view->AutoWireRegion(right); // masked cells are refused
    EXPECT_TRUE(g_ctrlData[0]->m_ports[0].empty());
    Region leftCells;
    leftCells.left = 2;
    leftCells.right = 4;
    leftCells.bottom = 1;
    m_view->AutoWireRegion(leftCells);
    EXPECT_EQ(g_ctrlData[0]->m_ports[0].size(), 2u);

    // A grid of another size without a picture: the old mask goes, wiring is free again.
    m_view->NewLayout(40, 30);
    EXPECT_TRUE(m_view->m_pictureMask.bits.empty());
    Region wide;
    wide.left = 30;
    wide.right = 40;
    wide.top = 29;
    wide.bottom = 30;
    m_view->AutoWireRegion(wide);
    EXPECT_EQ(g_ctrlData[0]->m_ports[0].size(), 10u);

    // With a picture the mask is made again for the new grid.
    m_view->m_hPicture = HalfWhite(64, 48);
    m_view->MaskFromBitmap();
    m_view->NewLayout(10, 4);
    EXPECT_TRUE(m_view->m_pictureMask.Fits(10, 4));
    EXPECT_EQ(m_view->m_pictureMask.bits.size(), 40u);
}

TEST_F(SculptViewPictureTest, TheExportWritesTheFormatItsExtensionNames)
{
    Make();
    gc::CommandRouter::instance().setView(m_view);
    g_ctrlData[0]->m_ports[0] = Lamps(0, 0, 5);
    struct Row {
        const char* name;
        QByteArray magic;
    };
    for (const Row& r : std::vector<Row>{{"a.png", QByteArray("\x89PNG", 4)},
                                         {"a.jpg", QByteArray("\xFF\xD8\xFF", 3)},
                                         {"a.jpeg", QByteArray("\xFF\xD8\xFF", 3)},
                                         {"a.gif", QByteArray("GIF8", 4)},
                                         {"a.bmp", QByteArray("BM")}}) {
        const QString path = m_files.file(QString::fromLatin1(r.name));
        Export(path, 500, 240);
        ASSERT_TRUE(QFileInfo::exists(path)) << r.name;
        EXPECT_TRUE(m_files.read(QString::fromLatin1(r.name)).startsWith(r.magic)) << r.name;
        const QImage back(path);
        EXPECT_EQ(back.size(), QSize(500, 240)) << r.name;
    }
    // 10-pixel cells, the grid centred across: its yellow outline starts at x = 250 - 160.
    const QImage png = QImage(m_files.file(QStringLiteral("a.png"))).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(png.pixel(90, 120), 0xFFFFFF00u);
    EXPECT_EQ(png.pixel(410, 120), 0xFFFFFF00u);
    EXPECT_EQ(png.pixel(40, 120), 0xFFFFFFFFu);
    EXPECT_TRUE(m_messages.texts().isEmpty());

    // A name without a suffix is a ".png"; replacing one is asked once, and No writes nothing.
    const QByteArray before = m_files.read(QStringLiteral("a.png"));
    const QString question = QStringLiteral("a.png already exists.\nDo you want to replace it?");
    m_messages.setDefaultAnswer(gc::IDNO);
    Export(m_files.file(QStringLiteral("a")), 320, 240);
    EXPECT_EQ(m_messages.texts(), QStringList{question});
    EXPECT_EQ(m_files.read(QStringLiteral("a.png")), before);
    m_messages.clear();
    m_messages.setDefaultAnswer(gc::IDYES);
    Export(m_files.file(QStringLiteral("a")), 320, 240);
    EXPECT_EQ(m_messages.texts(), QStringList{question});
    EXPECT_EQ(QImage(m_files.file(QStringLiteral("a.png"))).size(), QSize(320, 240));
}

TEST_F(SculptViewPictureTest, AnExportTooLargeIsRefusedWithAMessage)
{
    Make();
    gc::CommandRouter::instance().setView(m_view);
    const QString path = m_files.file(QStringLiteral("big.png"));
    Export(path, 60000, 60000);
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].contains(QStringLiteral("too large")));

    m_messages.clear();
    gc::MemoryProbe::setAvailableOverride(1024 * 1024);
    Export(path, 2000, 2000); // 16 MB with the encoder's copy: more than the 1 MB left
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(m_messages.texts(), QStringList{g_langTexts.m_msgMemoryFull});

    m_messages.clear();
    gc::MemoryProbe::clearOverride();
    Export(m_files.file(QStringLiteral("no/folder/x.png")), 320, 240);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].startsWith(QStringLiteral("Write file fail!")));
}

TEST_F(SculptViewPictureTest, ThePrintedPageShowsTheLayout)
{
    Make();
    g_ctrlData[0]->m_ports[0] = Lamps(0, 0, 10);
    m_view->m_hPicture = HalfWhite(64, 48); // its black half stays inside the grid
    // The page as an image: the picture, the outline and the lamps on white.
    QImage page(600, 800, QImage::Format_ARGB32);
    page.fill(0xFFFFFFFFu);
    {
        QPainter p(&page);
        m_view->PaintPrintPage(p, page.rect());
    }
    int notWhite = 0, yellow = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y) | 0xFF000000u;
            notWhite += c != 0xFFFFFFFFu;
            yellow += c == 0xFFFFFF00u;
        }
    EXPECT_GT(notWhite, 1000);
    EXPECT_GT(yellow, 100);
    EXPECT_EQ(page.pixel(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(page.pixel(595, 795), 0xFFFFFFFFu);
    EXPECT_EQ(page.pixel(300, 400) | 0xFF000000u, 0xFF000000u); // the picture's black half

    // The same through a printer into a PDF file: one page with the layout's picture on it.
    const QString pdf = m_files.file(QStringLiteral("layout.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    m_view->PrintLayout(&printer);
    const QByteArray bytes = m_files.read(QStringLiteral("layout.pdf"));
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Subtype /Image"));
    EXPECT_GT(bytes.size(), 2000);
}

TEST_F(SculptViewPictureTest, ThePaintProgramEditComesBackAfterTheProgramHasExited)
{
    Make();
    gc::CommandRouter::instance().setView(m_view);
    // The paint program: it exits at once; the picture comes back a moment later from
    // another process, as from a program that handed the file to its running instance.
    m_files.write(QStringLiteral("edited.bmp"), gc::encodeBmp(HalfWhite(32, 24), 24));
    const QString go = m_files.file(QStringLiteral("go"));
    const QString program = m_files.file(QStringLiteral("paint.sh"));
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\n( while [ ! -f '%1' ]; do sleep 0.1; done; cat '%2' > \"$1\" ) &\nexit 0\n")
                    .arg(go, m_files.file(QStringLiteral("edited.bmp")))
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ASSERT_TRUE(LFile(theApp.SettingsPath(), QStringLiteral("Main")).WriteString(QStringLiteral("PaintPath"), program));

    gc::CommandRouter::instance().dispatch(lcmd::PaintEdit);
    ASSERT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'\n').toStdString();
    // Without a picture a black one of the grid's size goes out.
    ASSERT_EQ(m_view->m_hPicture.size(), QSize(32, 24));
    gc::PaintEditWatch* edit = m_view->PaintEdit();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->active());
    ASSERT_TRUE(edit->process()->waitForFinished(10000));
    EXPECT_TRUE(edit->active());

    QSignalSpy edited(edit, &gc::PaintEditWatch::edited);
    m_files.write(QStringLiteral("go"), "1");
    for (int i = 0; i < 100 && edited.isEmpty(); ++i)
        edited.wait(200);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(m_view->m_hPicture.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Ones(m_view->m_pictureMask.bits), 16u * 24u);

    // Leaving the view ends the edit and removes its folder.
    const QString folder = QFileInfo(edit->filePath()).path();
    m_view->hide();
    EXPECT_FALSE(edit->active());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(SculptViewPictureTest, SwitchesAndTheOutputModeFromTheMenu)
{
    Make();
    gc::CommandRouter& router = gc::CommandRouter::instance();
    router.setView(m_view);
    struct Row {
        int id;
        std::uint8_t CSculptView::*member;
    };
    for (const Row& r : std::vector<Row>{{32800, &CSculptView::m_showPicture},
                                         {32801, &CSculptView::m_showOutline},
                                         {32802, &CSculptView::m_showGridMarks},
                                         {32803, &CSculptView::m_showWiring},
                                         {32850, &CSculptView::m_useMask},
                                         {32912, &CSculptView::m_allowOverlap}}) {
        const std::uint8_t before = m_view->*r.member;
        EXPECT_EQ(router.query(r.id).check(), before) << r.id;
        router.dispatch(r.id);
        EXPECT_EQ(m_view->*r.member, before ? 0 : 1) << r.id;
        EXPECT_EQ(router.query(r.id).check(), before ? 0 : 1) << r.id;
    }
    router.dispatch(32933);
    EXPECT_EQ(theApp.m_outputMode, 7);
    for (int id = 32926; id <= 32935; ++id)
        EXPECT_EQ(router.query(id).check(), id == 32933 ? 1 : 0) << id;
    // The layout's own dialogs and the identify commands are there.
    EXPECT_TRUE(router.query(lcmd::DmxAddress).enabled());
    EXPECT_TRUE(router.query(lcmd::ScaleLayout).enabled());
    EXPECT_TRUE(router.query(lcmd::IdentifyPicture).enabled());
    EXPECT_TRUE(router.query(lcmd::IdentifyImport).enabled());
    EXPECT_TRUE(router.query(lcmd::Print).enabled());
    EXPECT_TRUE(router.query(lcmd::PrintPreview).enabled());
}
