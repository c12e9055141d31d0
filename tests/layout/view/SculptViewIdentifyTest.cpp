// The import dialog as a user reaches it from the layout view: a drawing chosen in the file
// dialog (F), its preview and values, OK wiring its runs into the first controller; a picture
// (Ctrl+F) whose lamps become the layout picture and mask; the user's corrections; bad spacings
// and hostile drawings refused with the layout unchanged.
#include "LayoutViewFixture.h"

#include "core/model/LangTexts.h"
#include "core/controls/DocFileDialog.h"
#include "layout/dxf/DlgPixelsIdentify.h"
#include "layout/dxf/DxfWriter.h"
#include "platform/ByteStream.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace layouttest;

namespace {

class SculptViewIdentifyTest : public WiredLayoutTest {
protected:
    QString WriteDrawing(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_files.file(name);
        EXPECT_TRUE(gc::writeFileAtomic(path, bytes));
        return path;
    }

    // Runs a command whose dialog opens the file dialog first: the file is chosen there, then
    // the import dialog goes to inspect (which may press OK or Cancel).
    void Import(int command, const QString& path, const std::function<void(CDlgPixelsIdentify&)>& inspect)
    {
        int imports = 0;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            if (d.templateId() == CDocFileDialog::IDD) {
                d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, path);
                d.pressOk();
                return;
            }
            ASSERT_EQ(d.templateId(), CDlgPixelsIdentify::IDD);
            ++imports;
            inspect(static_cast<CDlgPixelsIdentify&>(d));
        });
        gc::CommandRouter::instance().dispatch(command);
        Pump();
        m_opened = imports;
    }
    int m_opened = 0;
};

QByteArray TwoRuns()
{
    dxfwrite::DxfWriter w(dxfwrite::Dialect::R2000, true);
    w.Layers({{"Lamp Layer", 2}});
    for (int run = 0; run < 2; ++run)
        for (int i = 0; i < 6; ++i) {
            w.Circle(100 + i * 10, 200 - run * 20, 2, "Lamp Layer");
            if (i > 0)
                w.Line(100 + (i - 1) * 10, 200 - run * 20, 100 + i * 10, 200 - run * 20, "Lamp Layer");
        }
    w.Text(100.5, 180, "P5", "Lamp Layer");
    return w.Finish();
}

TEST_F(SculptViewIdentifyTest, ADrawingIsWiredIntoTheFirstController)
{
    const QString path = WriteDrawing(QStringLiteral("runs.dxf"), TwoRuns());
    EXPECT_TRUE(gc::CommandRouter::instance().query(32902).enabled());
    Import(32902, path, [](CDlgPixelsIdentify& d) {
        EXPECT_EQ(d.GetDlgItemText(CDlgPixelsIdentify::IDC_COUNT), QStringLiteral("12"));
        EXPECT_EQ(d.GetDlgItemText(CDlgPixelsIdentify::IDC_SPACING_X), QStringLiteral("10"));
        EXPECT_EQ(d.GetDlgItemText(CDlgPixelsIdentify::IDC_WIDTH), QStringLiteral("51"));
        EXPECT_EQ(d.GetDlgItemText(CDlgPixelsIdentify::IDC_HEIGHT), QStringLiteral("21"));
        // The preview draws the drawing.
        const QImage preview = d.RenderPreview();
        int dark = 0;
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x)
                dark += (preview.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(dark, 100);
        d.SetDlgItemText(CDlgPixelsIdentify::IDC_SPACING_Y, QStringLiteral("10"));
        d.pressOk();
    });
    EXPECT_EQ(m_opened, 1);
    EXPECT_EQ(m_view->m_gridCols, 6);
    EXPECT_EQ(m_view->m_gridRows, 3);
    EXPECT_EQ(theApp.m_cols, 6);
    ASSERT_EQ(g_ctrlData.size(), 1u);
    EXPECT_EQ(g_ctrlData[0]->m_ports[0], (std::vector<std::uint32_t>{Code(0, 0), Code(1, 0), Code(2, 0), Code(3, 0),
                                                                    Code(4, 0), Code(5, 0)}));
    EXPECT_EQ(g_ctrlData[0]->m_ports[4], (std::vector<std::uint32_t>{Code(0, 2), Code(1, 2), Code(2, 2), Code(3, 2),
                                                                    Code(4, 2), Code(5, 2)}));
    EXPECT_TRUE(g_ctrlData[0]->m_ports[3].empty());
    EXPECT_TRUE(m_view->m_hPicture.isNull());
    // The 6 x 3 grid fills the view (418 x 318 less the scroll bars' room on both sides).
    EXPECT_EQ(m_view->m_cellSize, 63);
    EXPECT_EQ(m_view->m_originX, 209);
    EXPECT_EQ(m_view->m_useMask, 1);
    EXPECT_EQ(m_view->m_showGridMarks, 0);
    EXPECT_EQ(*m_view->Cells().At(Code(2, 2)), 1u);
    EXPECT_EQ(*m_view->Cells().At(Code(2, 1)), 0u);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
}

TEST_F(SculptViewIdentifyTest, RefusedDrawingsAndSpacingsLeaveTheLayout)
{
    const auto unchanged = [&] {
        EXPECT_EQ(m_view->m_gridCols, 32);
        EXPECT_EQ(g_ctrlData[0]->m_ports[3], (std::vector<std::uint32_t>{Code(1, 1), Code(2, 1)}));
    };
    // A binary drawing: the message, and the dialog does not open.
    const QString binary = WriteDrawing(QStringLiteral("binary.dxf"), QByteArray("AutoCAD Binary DXF\r\n\x1a\0", 22));
    Import(32902, binary, [](CDlgPixelsIdentify& d) { d.pressOk(); });
    EXPECT_EQ(m_opened, 0);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts()[0], DxfMsgText(DxfMsg::Binary));
    unchanged();
    // Spacings of 0, not a number, or so small that the grid is too large: the dialog stays.
    const QString path = WriteDrawing(QStringLiteral("runs.dxf"), TwoRuns());
    m_messages.clear();
    Import(32902, path, [](CDlgPixelsIdentify& d) {
        for (const char* spacing : {"0", "abc", "-2", "0.0001"}) {
            d.SetDlgItemText(CDlgPixelsIdentify::IDC_SPACING_X, QString::fromLatin1(spacing));
            d.pressOk();
            EXPECT_FALSE(d.ended()) << spacing;
        }
        d.pressCancel();
    });
    ASSERT_EQ(m_messages.texts().size(), 4);
    EXPECT_EQ(m_messages.texts().mid(0, 3), (QStringList{DxfMsgText(DxfMsg::BadSpacing), DxfMsgText(DxfMsg::BadSpacing),
                                                         DxfMsgText(DxfMsg::BadSpacing)}));
    // The grid the spacing asked for and the limit it passes.
    const QString tooLarge = m_messages.texts()[3];
    EXPECT_TRUE(tooLarge.startsWith(QStringLiteral("The layout grid is too large: "))) << tooLarge.toStdString();
    EXPECT_TRUE(tooLarge.contains(QStringLiteral("at most 65535 cells a side"))) << tooLarge.toStdString();
    EXPECT_TRUE(tooLarge.endsWith(QStringLiteral("Please choose a larger spacing."))) << tooLarge.toStdString();
    unchanged();
    // Cancel in the file dialog cancels the import.
    {
        int opened = 0;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            if (d.templateId() == CDlgPixelsIdentify::IDD)
                ++opened;
            d.pressCancel();
        });
        gc::CommandRouter::instance().dispatch(32902);
        EXPECT_EQ(opened, 0);
    }
    unchanged();
}

// Files without lamps never become a layout: an empty file is no drawing, a drawing of cable
// runs alone is refused as it opens, and a picture without dots leaves OK unavailable until
// the user adds a lamp.
TEST_F(SculptViewIdentifyTest, FilesWithoutLampsLeaveTheLayout)
{
    const auto unchanged = [&] {
        EXPECT_EQ(m_view->m_gridCols, 32);
        ASSERT_EQ(g_ctrlData.size(), 1u);
        EXPECT_EQ(g_ctrlData[0]->m_ports[3], (std::vector<std::uint32_t>{Code(1, 1), Code(2, 1)}));
        EXPECT_EQ(m_view->m_modified, 0);
    };
    dxfwrite::DxfWriter runs;
    runs.Line(0, 0, 10, 0);
    runs.Line(10, 0, 20, 0);
    const struct {
        const char* name;
        QByteArray bytes;
        DxfMsg message;
    } drawings[] = {
        {"empty.dxf", QByteArray(), DxfMsg::NotDxf},
        {"blank.dxf", QByteArray("\n\n  \r\n"), DxfMsg::NotDxf},
        {"runs-only.dxf", runs.Finish(), DxfMsg::NoLamps},
    };
    for (const auto& c : drawings) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        const QString path = WriteDrawing(QString::fromLatin1(c.name), c.bytes);
        Import(32902, path, [](CDlgPixelsIdentify& d) { d.pressOk(); });
        EXPECT_EQ(m_opened, 0);
        EXPECT_EQ(m_messages.texts(), QStringList{DxfMsgText(c.message)});
        EXPECT_EQ(m_messages.details(), QStringList{path});
        unchanged();
    }

    QImage blank(120, 90, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString picture = m_files.file(QStringLiteral("blank.png"));
    ASSERT_TRUE(blank.save(picture));
    m_messages.clear();
    Import(32892, picture, [](CDlgPixelsIdentify& d) {
        EXPECT_EQ(d.GetDlgItemText(CDlgPixelsIdentify::IDC_COUNT), QStringLiteral("0"));
        EXPECT_FALSE(d.item(gc::IDOK)->isEnabled());
        d.pressOk();
        EXPECT_FALSE(d.ended());
        // A lamp added by hand makes OK available; taking it away again does not.
        d.PreviewPress(Qt::RightButton, QPoint(30, 30));
        EXPECT_TRUE(d.item(gc::IDOK)->isEnabled());
        d.PreviewPress(Qt::RightButton, QPoint(30, 30));
        EXPECT_FALSE(d.item(gc::IDOK)->isEnabled());
        d.pressCancel();
    });
    EXPECT_EQ(m_opened, 1);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    unchanged();
}

// A pipe or a device chosen as the drawing or the picture gives the reader's message at once.
TEST_F(SculptViewIdentifyTest, PipesAndDevicesAreNotRead)
{
    for (const QString& path : gctest::notRegularFiles(m_files)) {
        SCOPED_TRACE(path.toStdString());
        m_messages.clear();
        Import(32902, path, [](CDlgPixelsIdentify& d) { d.pressOk(); });
        EXPECT_EQ(m_opened, 0);
        EXPECT_EQ(m_messages.texts(), QStringList{DxfMsgText(DxfMsg::OpenFail)});
        // The box names the file and why it was not read.
        EXPECT_EQ(m_messages.details(), QStringList{path + u'\n' + gc::readFailureReason(path)});
        EXPECT_FALSE(gc::readFailureReason(path).isEmpty());
        Import(32892, path, [](CDlgPixelsIdentify& d) {
            EXPECT_FALSE(d.item(gc::IDOK)->isEnabled());
            d.pressCancel();
        });
        EXPECT_EQ(m_view->m_gridCols, 32);
    }
}

// 3 rows of 4 black dots, 60 pixels apart, on a picture composited over white.
QString WriteDots(const gctest::ScratchDir& dir)
{
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            for (int j = 0; j < 9; ++j)
                for (int i = 0; i < 9; ++i)
                    image.setPixel(40 + c * 60 + i, 30 + r * 60 + j, qRgba(0, 0, 0, 255));
    const QString path = dir.file(QStringLiteral("dots.png"));
    EXPECT_TRUE(image.save(path));
    return path;
}

TEST_F(SculptViewIdentifyTest, APictureBecomesTheLayoutPictureAndMask)
{
    const QString path = WriteDots(m_files);
    m_view->setFocus();
    Import(32892, path, [](CDlgPixelsIdentify& d) {
        EXPECT_EQ(d.GetDlgItemText(CDlgPixelsIdentify::IDC_COUNT), QStringLiteral("12"));
        EXPECT_EQ(d.GetDlgItemText(CDlgPixelsIdentify::IDC_WIDTH), QStringLiteral("181"));
        // The user removes the lamp at (104, 94) and adds one at (284, 214) with the right button.
        d.PreviewPress(Qt::RightButton, QPoint(104, 94));
        d.PreviewPress(Qt::RightButton, QPoint(284, 214));
        EXPECT_EQ(d.GetDlgItemText(CDlgPixelsIdentify::IDC_COUNT), QStringLiteral("12"));
        // The lamp added outside the region widens it.
        EXPECT_EQ(d.GetDlgItemText(CDlgPixelsIdentify::IDC_WIDTH), QStringLiteral("241"));
        EXPECT_EQ(d.GetDlgItemText(CDlgPixelsIdentify::IDC_HEIGHT), QStringLiteral("181"));
        // Spacing typed with a decimal comma.
        d.SetDlgItemText(CDlgPixelsIdentify::IDC_SPACING_X, QStringLiteral("60,0"));
        d.SetDlgItemText(CDlgPixelsIdentify::IDC_SPACING_Y, QStringLiteral("60"));
        d.pressOk();
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(m_opened, 1);
    EXPECT_EQ(m_view->m_gridCols, 6);
    EXPECT_EQ(m_view->m_gridRows, 5);
    ASSERT_FALSE(m_view->m_hPicture.isNull());
    EXPECT_EQ(m_view->m_hPicture.size(), QSize(6, 5));
    EXPECT_EQ(m_view->m_pictureRect, (std::array<int, 4>{0, 0, 60, 50}));
    ASSERT_TRUE(m_view->m_pictureMask.Fits(6, 5));
    std::vector<std::uint8_t> expected(30, 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            expected[std::size_t(r * 6 + c)] = 1;
    expected[1 * 6 + 1] = 0; // removed
    expected[3 * 6 + 4] = 1; // added
    EXPECT_EQ(m_view->m_pictureMask.bits, expected);
    EXPECT_EQ(m_view->m_useMask, 1);
    EXPECT_TRUE(g_ctrlData[0]->m_ports[3].empty());
}

TEST_F(SculptViewIdentifyTest, MeasuringShowsTheDistance)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString path = m_files.file(QStringLiteral("blank.png"));
    ASSERT_TRUE(image.save(path));
    Import(32892, path, [](CDlgPixelsIdentify& d) {
        EXPECT_EQ(d.GetDlgItemText(CDlgPixelsIdentify::IDC_COUNT), QStringLiteral("0"));
        d.OnToggleMeasure();
        d.PreviewPress(Qt::LeftButton, QPoint(10, 20));
        d.PreviewMove(QPoint(40, 25), true);
        d.PreviewRelease(Qt::LeftButton, QPoint(50, 60));
        d.pressCancel();
    });
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("dx: 40\r\ndy: 40")});
}

// Both imports replace the layout: an unsaved one is asked about before the dialog opens, as
// New Layout does, and what they make is an unsaved layout.
TEST_F(SculptViewIdentifyTest, ImportsAskAboutAnUnsavedLayoutFirstAndMarkTheirResult)
{
    const QString drawing = WriteDrawing(QStringLiteral("runs.dxf"), TwoRuns());
    const QString picture = WriteDots(m_files);
    const QString kept = m_files.file(QStringLiteral("kept.scu"));
    const QString chosen = m_files.file(QStringLiteral("chosen.scu"));
    enum class File { None, Kept };
    const struct {
        const char* what;
        int command;
        bool modified;
        File file;
        int answer;             // to "Save file, Yes/No/Cancel ?" (0: not asked)
        QStringList fileDialogs; // the file dialogs' answers in turn ("" cancels)
        bool imported;
        QString savedTo;        // where the old layout was saved, if anywhere
    } cases[] = {
        {"drawing, saved layout: no question", 32902, false, File::Kept, 0, {drawing}, true, {}},
        {"picture, saved layout: no question", 32892, false, File::Kept, 0, {picture}, true, {}},
        {"drawing, Cancel", 32902, true, File::Kept, gc::IDCANCEL, {}, false, {}},
        {"picture, Cancel", 32892, true, File::Kept, gc::IDCANCEL, {}, false, {}},
        {"drawing, No", 32902, true, File::Kept, gc::IDNO, {drawing}, true, {}},
        {"picture, Yes saves into its file", 32892, true, File::Kept, gc::IDYES, {picture}, true, kept},
        {"drawing, Yes without a file, Save As cancelled", 32902, true, File::None, gc::IDYES, {""}, false, {}},
        {"picture, Yes without a file, Save As", 32892, true, File::None, gc::IDYES, {chosen, picture}, true, chosen},
    };
    for (const auto& c : cases) {
        // The layout of the fixture again.
        m_view->NewLayout(32, 24);
        theApp.m_cols = 32;
        theApp.m_rows = 24;
        WirePortFour();
        QFile::remove(kept);
        QFile::remove(chosen);
        if (c.file == File::Kept) {
            theApp.m_sculptFile = WriteLayout(m_files, QStringLiteral("kept.scu"), 32, 24, {{}});
        }
        const QByteArray before = m_files.read(QStringLiteral("kept.scu"));
        m_view->m_modified = c.modified ? 1 : 0;
        m_messages.clear();
        if (c.answer)
            m_messages.queueAnswer(c.answer);

        QStringList answers = c.fileDialogs;
        int imports = 0;
        {
            gc::ScopedModalHook hook([&](gc::Dialog& d) {
                if (d.templateId() == CDocFileDialog::IDD) {
                    const QString path = answers.isEmpty() ? QString() : answers.takeFirst();
                    if (path.isEmpty()) {
                        d.pressCancel();
                        return;
                    }
                    d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, path);
                    d.pressOk();
                    return;
                }
                ASSERT_EQ(d.templateId(), CDlgPixelsIdentify::IDD);
                ++imports;
                const QString spacing = QString::number(c.command == 32902 ? 10 : 60);
                d.SetDlgItemText(CDlgPixelsIdentify::IDC_SPACING_X, spacing);
                d.SetDlgItemText(CDlgPixelsIdentify::IDC_SPACING_Y, spacing);
                d.pressOk();
                EXPECT_TRUE(d.ended()) << c.what;
            });
            gc::CommandRouter::instance().dispatch(c.command);
            Pump();
        }

        const QStringList asked = c.answer ? QStringList{g_langTexts.m_msgSaveChanges} : QStringList{};
        EXPECT_EQ(m_messages.texts(), asked) << c.what;
        EXPECT_TRUE(answers.isEmpty()) << c.what;
        EXPECT_EQ(imports, c.imported ? 1 : 0) << c.what;
        EXPECT_EQ(m_view->m_modified, c.imported || c.modified ? 1 : 0) << c.what;
        if (c.imported) {
            EXPECT_NE(m_view->m_gridCols, 32) << c.what;
            EXPECT_TRUE(g_ctrlData[0]->m_ports[3].empty()) << c.what;
        } else {
            EXPECT_EQ(m_view->m_gridCols, 32) << c.what;
            EXPECT_EQ(g_ctrlData[0]->m_ports[3], kPortFour) << c.what;
        }
        // The old layout is on disk where Yes saved it; elsewhere nothing was written.
        if (!c.savedTo.isEmpty()) {
            layout::LayoutState saved;
            ASSERT_TRUE(layout::LoadLayoutFile(c.savedTo, BuiltInPinSets(), saved).ok()) << c.what;
            EXPECT_EQ(saved.ctrls[0]->m_ports[3], kPortFour) << c.what;
        }
        if (c.savedTo != kept) {
            EXPECT_EQ(m_files.read(QStringLiteral("kept.scu")), before) << c.what;
        }
        if (c.savedTo != chosen) {
            EXPECT_FALSE(QFileInfo::exists(chosen)) << c.what;
        }
    }
}

} // namespace
