// The one grid limit as the user meets it: New, Open, Scale and both imports refuse a grid past
// it with the message that names it, and leave the layout as it was.
#include "LayoutViewFixture.h"

#include "core/controls/DocFileDialog.h"
#include "layout/dialogs/DlgNew.h"
#include "layout/dialogs/DlgSculptScale.h"
#include "layout/dxf/DlgPixelsIdentify.h"
#include "layout/dxf/DxfWriter.h"
#include "platform/ByteStream.h"

#include <QImage>

#include <functional>

using namespace layouttest;

namespace {

class GridLimitTest : public WiredLayoutTest {};

// A layout file whose only fault is its size: rows x cols, no controller, no pin set.
QByteArray LayoutOfSize(int cols, int rows)
{
    gc::ByteWriter w;
    for (char c : {'S', 'C', 'U', '7'})
        w.u8(std::uint8_t(c));
    for (int i = 0; i < 6; ++i)
        w.u8(0);
    w.u16(std::uint16_t(rows));
    w.u16(std::uint16_t(cols));
    w.u8(0);
    w.u32(0);
    w.u32(0);
    return w.take();
}

// Three lamps of a drawing without cable runs (51 x 21 units), placed like picture lamps.
QByteArray ThreeLamps()
{
    dxfwrite::DxfWriter w(dxfwrite::Dialect::R2000, true);
    w.Layers({{"Lamp Layer", 2}});
    w.Circle(100, 200, 2, "Lamp Layer");
    w.Circle(150, 200, 2, "Lamp Layer");
    w.Circle(100, 180, 2, "Lamp Layer");
    return w.Finish();
}

QString WriteDots(const gctest::ScratchDir& dir)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < 9; ++j)
                for (int i = 0; i < 9; ++i)
                    image.setPixel(30 + c * 60 + i, 30 + r * 60 + j, qRgb(0, 0, 0));
    const QString path = dir.file(QStringLiteral("dots.png"));
    EXPECT_TRUE(image.save(path));
    return path;
}

TEST_F(GridLimitTest, EveryWayOfMakingAGridRefusesOnePastTheLimit)
{
    const QString big = m_files.file(QStringLiteral("big.scu"));
    ASSERT_TRUE(gc::writeFileAtomic(big, LayoutOfSize(8193, 8192)));
    const QString drawing = m_files.file(QStringLiteral("lamps.dxf"));
    ASSERT_TRUE(gc::writeFileAtomic(drawing, ThreeLamps()));
    const QString picture = WriteDots(m_files);

    // What each entry point's dialog is given; a dialog still open after OK is cancelled.
    using Fill = std::function<void(gc::Dialog&)>;
    const auto spacings = [](const char* spacing) {
        return [spacing](gc::Dialog& d) {
            d.SetDlgItemText(CDlgPixelsIdentify::IDC_SPACING_X, QString::fromLatin1(spacing));
            d.SetDlgItemText(CDlgPixelsIdentify::IDC_SPACING_Y, QString::fromLatin1(spacing));
        };
    };
    const struct {
        const char* what;
        int command;
        QString file; // the file dialog's answer
        int dialog;   // the entry point's own dialog (0: none)
        Fill fill;
    } cases[] = {
        {"New, 8193 x 8192", 32867, {}, CDlgNew::IDD,
         [](gc::Dialog& d) {
             d.SetDlgItemInt(CDlgNew::IDC_COLS, 8193);
             d.SetDlgItemInt(CDlgNew::IDC_ROWS, 8192);
         }},
        {"New, 32767 x 32767", 32867, {}, CDlgNew::IDD,
         [](gc::Dialog& d) {
             d.SetDlgItemInt(CDlgNew::IDC_COLS, 32767);
             d.SetDlgItemInt(CDlgNew::IDC_ROWS, 32767);
         }},
        {"Open, a file of 8193 x 8192", 32868, big, 0, {}},
        // 32 x 24 divided by 0.003: about 10666 x 8000 cells.
        {"Scale", 32937, {}, CDlgSculptScale::IDD,
         [](gc::Dialog& d) {
             d.SetDlgItemText(CDlgSculptScale::IDC_SCALE_X, QStringLiteral("0.003"));
             d.SetDlgItemText(CDlgSculptScale::IDC_SCALE_Y, QStringLiteral("0.003"));
         }},
        // 51 x 21 units at 500 cells a unit: 25502 x 10502 cells.
        {"drawing import", 32902, drawing, CDlgPixelsIdentify::IDD, spacings("0.002")},
        // A region of 121 x 61 pixels at 100 cells a pixel: 12102 x 6102 cells.
        {"picture import", 32892, picture, CDlgPixelsIdentify::IDD, spacings("0.01")},
    };
    for (const auto& c : cases) {
        m_messages.clear();
        int opened = 0;
        bool endedByOk = true;
        {
            gc::ScopedModalHook hook([&](gc::Dialog& d) {
                if (d.templateId() == CDocFileDialog::IDD) {
                    d.SetDlgItemText(CDocFileDialog::IDC_FILENAME, c.file);
                    d.pressOk();
                    return;
                }
                ASSERT_EQ(d.templateId(), c.dialog) << c.what;
                ++opened;
                c.fill(d);
                d.pressOk();
                endedByOk = d.ended();
                d.pressCancel();
            });
            gc::CommandRouter::instance().dispatch(c.command);
            Pump();
        }
        EXPECT_EQ(opened, c.dialog ? 1 : 0) << c.what;
        EXPECT_FALSE(c.dialog && endedByOk) << c.what << ": the dialog stays open for other values";
        ASSERT_EQ(m_messages.texts().size(), 1) << c.what << ": " << m_messages.texts().join(u'|').toStdString();
        // The message gives the grid asked for and the limit it passes.
        EXPECT_TRUE(m_messages.texts()[0].startsWith(QStringLiteral("The layout grid is too large: ")))
            << c.what << ": " << m_messages.texts()[0].toStdString();
        EXPECT_TRUE(m_messages.texts()[0].contains(QStringLiteral("at most 67108864 cells")))
            << c.what << ": " << m_messages.texts()[0].toStdString();
        EXPECT_EQ(m_view->m_gridCols, 32) << c.what;
        EXPECT_EQ(m_view->m_gridRows, 24) << c.what;
        EXPECT_EQ(m_view->m_cells.size(), 32u * 24u) << c.what;
        EXPECT_EQ(g_ctrlData[0]->m_ports[3], kPortFour) << c.what;
        EXPECT_EQ(m_view->m_modified, 0) << c.what;
    }
}

} // namespace
