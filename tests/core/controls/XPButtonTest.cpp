// The flat image button: its drawing decisions and band colours, and the button drawn into
// images in its states, toggled by clicks and hovered through enter and leave events.
#include "core/controls/ColorPickerBtn.h"
#include "core/controls/XPButton.h"
#include "core/controls/XPButtonModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

using namespace xpbutton;

namespace {

// ---- the drawing decisions ----

struct PlanCase {
    // The first five fields are the state put in, the last three the plan expected for it.
    bool checkMode;
    int check;
    bool hovered;
    bool selected;
    // Only the idle picture varies; the test sets the active one for every row.
    bool idleImage;
    Image image;
    Border border;
    bool offset;
};

class DrawPlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(DrawPlans, ChooseImageBorderAndOffset)
{
    const PlanCase c = GetParam();
    ButtonState s;
    s.checkMode = c.checkMode;
    s.check = c.check;
    s.hovered = c.hovered;
    s.selected = c.selected;
    // Fixed for the whole table. The state without any picture has a test of its own below.
    s.hasActiveImage = true;
    s.hasIdleImage = c.idleImage;
    const DrawPlan d = Plan(s);
    EXPECT_EQ(d.image, c.image);
    EXPECT_EQ(d.border, c.border);
    EXPECT_EQ(d.offset, c.offset);
}

// Two rows are easy to miss. Without an idle picture the button at rest falls back to the active
// one. The offset appears in a single row, the held push button; check mode shows the same pressed
// border but stays in place.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawPlans,
    ::testing::Values(
        // check mode, checked: pressed whatever the pointer does
        PlanCase{true, 1, false, false, true, Image::Active, Border::Pressed, false},
        PlanCase{true, 1, true, false, true, Image::Active, Border::Pressed, false},
        PlanCase{true, 1, true, true, true, Image::Active, Border::Pressed, false},
        // check mode, not checked: the idle image even when hovered
        PlanCase{true, 0, true, false, true, Image::Idle, Border::Hover, false},
        PlanCase{true, 0, false, false, true, Image::Idle, Border::None, false},
        PlanCase{true, 0, false, true, true, Image::Active, Border::Pressed, false},
        // push button: active while hovered or held, idle otherwise
        PlanCase{false, 0, true, false, true, Image::Active, Border::Hover, false},
        PlanCase{false, 0, false, true, true, Image::Active, Border::Pressed, true},
        PlanCase{false, 0, false, false, true, Image::Idle, Border::None, false},
        PlanCase{false, 0, false, false, false, Image::Active, Border::None, false},
        // a push button with its check value set shows the pressed border, not the offset
        PlanCase{false, 1, false, false, true, Image::Idle, Border::Pressed, false}));

TEST(DrawPlans, WithoutAnImageThereIsNone)
{
    ButtonState s;
    // Hovering would choose the active picture, but neither picture flag is set, so there is
    // nothing to choose.
    s.hovered = true;
    EXPECT_EQ(Plan(s).image, Image::None);
}

TEST(BandColours, DarkenBySquaresTowardsTheEdges)
{
    const COLORREF c = RgbColor(255, 150, 150);
    EXPECT_EQ(BandColor(c, 0), RgbColor(255, 150, 150));
    // The square of the distance is taken off each channel: 5 * 5 = 25 gives 255 - 25 = 230 and
    // 150 - 25 = 125.
    EXPECT_EQ(BandColor(c, 5), RgbColor(230, 125, 125));
    EXPECT_EQ(BandColor(c, 9), RgbColor(174, 69, 69));
    // 13 * 13 = 169 is more than 150, so green and blue stop at 0 instead of wrapping round; red
    // is 255 - 169 = 86.
    EXPECT_EQ(BandColor(c, 13), RgbColor(86, 0, 0));
    // Height 20 from row 0: middle row 10, rows 1..19 drawn, row 0 left.
    COLORREF out = 0;
    ASSERT_TRUE(BandRowColor(c, 0, 20, 10, &out));
    EXPECT_EQ(out, c);
    // Row 15 is 5 rows from the middle row 10, so it gets the colour of distance 5. Row 1 is 9
    // rows away: 255 - 81 = 174.
    ASSERT_TRUE(BandRowColor(c, 0, 20, 15, &out));
    EXPECT_EQ(out, RgbColor(230, 125, 125));
    ASSERT_TRUE(BandRowColor(c, 0, 20, 1, &out));
    EXPECT_EQ(out, RgbColor(174, 69, 69));
    ASSERT_TRUE(BandRowColor(c, 0, 20, 19, &out));
    // Row 0 is 10 rows above the middle while the last row, 19, is only 9 below. The false return
    // means that this row is not painted.
    EXPECT_FALSE(BandRowColor(c, 0, 20, 0, &out));
    // Height 1: the one row.
    EXPECT_TRUE(BandRowColor(c, 5, 1, 5, &out));
    // The first flag wins over the second, and the third colour is used when neither is set. The
    // values 1, 2 and 3 only tell the arguments apart.
    EXPECT_EQ(BandBaseColor(true, true, 1, 2, 3), 1u);
    EXPECT_EQ(BandBaseColor(false, true, 1, 2, 3), 2u);
    EXPECT_EQ(BandBaseColor(false, false, 1, 2, 3), 3u);
}

TEST(ImagePlacement, LeftWithACaptionCentredWithout)
{
    const QRect item(0, 0, 40, 30);
    Placement p = Place(item, QSize(16, 10), true, false);
    // With a caption the picture sits 3 from the left and is centred vertically: (30 - 10) / 2 =
    // 10. The text begins where the picture ends, at 3 + 16 = 19.
    EXPECT_EQ(p.imageAt, QPoint(3, 10));
    EXPECT_EQ(p.textRect.left(), 19);
    p = Place(item, QSize(16, 10), false, false);
    // Without a caption it is centred both ways: (40 - 16) / 2 = 12. The last argument, set in the
    // next call, adds one pixel right and down.
    EXPECT_EQ(p.imageAt, QPoint(12, 10));
    p = Place(item, QSize(16, 10), false, true);
    EXPECT_EQ(p.imageAt, QPoint(13, 11));
}

// ---- the button ----

constexpr QColor kParent(10, 60, 110);

// A 12 x 12 picture: a red square in the middle on a green (transparent) border.
QPixmap Picture(QColor inside)
{
    // This format has no alpha, so the green can only turn transparent through the colour passed
    // to SetBitmaps.
    QImage img(12, 12, QImage::Format_RGB32);
    img.fill(QColor(0, 255, 0));
    QPainter p(&img);
    p.fillRect(QRect(3, 3, 6, 6), inside);
    // The painter must let go of the image before it is converted.
    p.end();
    return QPixmap::fromImage(img);
}

class XPButtonFixture : public ::testing::Test {
protected:
    // Shows a button of 30 x 24 on a parent of a known plain colour, so a pixel equal to kParent
    // means that the button drew nothing there. The pixel positions in the tests follow from this
    // size.
    void SetUp() override
    {
        m_top = std::make_unique<QWidget>();
        m_top->setGeometry(100, 100, 120, 80);
        QPalette pal = m_top->palette();
        pal.setColor(QPalette::Window, kParent);
        m_top->setPalette(pal);
        m_top->setAutoFillBackground(true);
        m_btn = new CXPButton(m_top.get());
        m_btn->setGeometry(10, 10, 30, 24);
        m_top->show();
        QApplication::setActiveWindow(m_top.get());
        QCoreApplication::processEvents();
    }
    // The button is a child of m_top and goes with it, so m_btn must not be used after this.
    void TearDown() override { m_top.reset(); }

    // The parent with the button, as the screen shows it; pixels in button coordinates.
    QImage Shot() const
    {
        QImage img(m_top->size(), QImage::Format_RGB32);
        // The parent is rendered, not the button alone, so the background shows through where the
        // button is transparent.
        m_top->render(&img);
        return img.copy(m_btn->geometry());
    }
    void Enter()
    {
        // The pointer comes in: the enter, then its move.
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(m_btn->mapToGlobal(QPoint(5, 5))));
        QCoreApplication::sendEvent(m_btn, &e);
        // No button is held in this move, because a move with a held button does not start the
        // hover, as a test further down checks.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), QPointF(m_btn->mapToGlobal(QPoint(5, 5))),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_btn, &move);
    }
    void Leave()
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(m_btn, &e);
    }
    // The left button is the cause of every event sent here. The second argument is what is still
    // held afterwards: the left button for a press, nothing for a release.
    void Mouse(QEvent::Type t, Qt::MouseButtons held)
    {
        const QPointF at(5, 5);
        QMouseEvent e(t, at, at, QPointF(m_btn->mapToGlobal(QPoint(5, 5))), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(m_btn, &e);
    }
    void Click()
    {
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, Qt::NoButton);
    }

    std::unique_ptr<QWidget> m_top;
    CXPButton* m_btn = nullptr;
};

TEST_F(XPButtonFixture, PictureShowsOverTheParentsBackground)
{
    ASSERT_EQ(m_btn->SetBitmaps(Picture(Qt::red), RgbColor(0, 255, 0)), CXPButton::BitmapsDone);
    const QImage img = Shot();
    // 30 x 24 item, 12 x 12 picture centred at (9, 6).
    EXPECT_EQ(img.pixelColor(9 + 6, 6 + 6), QColor(Qt::red));
    // Pixel (1, 1) of the picture lies in its green border, which is three pixels wide.
    EXPECT_EQ(img.pixelColor(9 + 1, 6 + 1), kParent) << "the transparent colour shows the parent";
    EXPECT_EQ(img.pixelColor(2, 2), kParent);
    EXPECT_EQ(img.pixelColor(0, 0), kParent) << "no border while idle";
}

TEST_F(XPButtonFixture, HoverSwitchesToTheActivePictureAndTheSunkenBorder)
{
    // The first picture is the active one, the second the idle one, so the button at rest is blue
    // and turns red under the pointer.
    ASSERT_EQ(m_btn->SetBitmaps(Picture(Qt::red), RgbColor(0, 255, 0), Picture(Qt::blue), RgbColor(0, 255, 0)),
              CXPButton::BitmapsDone);
    EXPECT_EQ(Shot().pixelColor(15, 12), QColor(Qt::blue));
    Enter();
    EXPECT_TRUE(m_btn->IsPointerOver());
    QImage img = Shot();
    EXPECT_EQ(img.pixelColor(15, 12), QColor(Qt::red));
    // The sunken look comes from a dark top edge and a light right edge; column 29 is the last of
    // the 30. Both colours are read from the button's palette.
    EXPECT_EQ(img.pixelColor(5, 0).rgb(), m_btn->palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(img.pixelColor(29, 5).rgb(), m_btn->palette().color(QPalette::Light).rgb());
    Leave();
    EXPECT_FALSE(m_btn->IsPointerOver());
    img = Shot();
    EXPECT_EQ(img.pixelColor(15, 12), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(5, 0), kParent);
}

TEST_F(XPButtonFixture, HeldPushButtonMovesByOnePixelWithThePressedBorder)
{
    ASSERT_EQ(m_btn->SetBitmaps(Picture(Qt::red), RgbColor(0, 255, 0)), CXPButton::BitmapsDone);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    ASSERT_TRUE(m_btn->isDown());
    // The picture is taken between press and release, while the button is still down.
    const QImage img = Shot();
    EXPECT_EQ(img.pixelColor(5, 0), QColor(64, 0, 128));
    EXPECT_EQ(img.pixelColor(0, 5), QColor(64, 0, 128));
    EXPECT_EQ(img.pixelColor(29, 5), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(5, 23), QColor(Qt::white));
    // The red square spans 12..17 x 9..14 when not moved, 13..18 x 10..15 when pressed.
    EXPECT_EQ(img.pixelColor(18, 15), QColor(Qt::red));
    // At rest this is the first pixel of the red square. Moved by one, the green border of the
    // picture lies here and lets the parent through, so the picture has moved and not grown.
    EXPECT_EQ(img.pixelColor(12, 9), kParent);
    Mouse(QEvent::MouseButtonRelease, Qt::NoButton);
}

TEST_F(XPButtonFixture, CheckedCheckButtonDrawsPressedEvenWhenNotHovered)
{
    m_btn->SetCheckMode(true);
    ASSERT_EQ(m_btn->SetBitmaps(Picture(Qt::red), RgbColor(0, 255, 0), Picture(Qt::blue), RgbColor(0, 255, 0)),
              CXPButton::BitmapsDone);
    m_btn->SetCheck(1);
    QImage img = Shot();
    EXPECT_EQ(img.pixelColor(15, 12), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(5, 0), QColor(64, 0, 128));
    // The same pixel that shows the parent in the held push button is red here, since the square
    // still starts at (12, 9).
    EXPECT_EQ(img.pixelColor(12, 9), QColor(Qt::red)) << "no offset in check mode";
    m_btn->SetCheck(0);
    Enter();
    img = Shot();
    EXPECT_EQ(img.pixelColor(15, 12), QColor(Qt::blue)) << "unchecked: idle picture even when hovered";
}

TEST_F(XPButtonFixture, ClickTogglesTheCheckBeforeTheHandlerRuns)
{
    m_btn->SetCheckMode(true);
    std::vector<int> seen;
    // The handler reads the check value itself, so the recorded values show what a handler sees: 1
    // after the first click and 0 after the second, both already switched.
    QObject::connect(m_btn, &QPushButton::clicked, [&] { seen.push_back(m_btn->GetCheck()); });
    Click();
    Click();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 0);
    // SetCheck sends nothing.
    m_btn->SetCheck(1);
    EXPECT_EQ(seen.size(), 2u);
    // SetCheck and Qt's own checked state must agree, as code may ask either of them.
    EXPECT_TRUE(m_btn->isChecked());
}

TEST_F(XPButtonFixture, DoubleClickGivesTwoClicks)
{
    int clicks = 0;
    QObject::connect(m_btn, &QPushButton::clicked, [&] { ++clicks; });
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Qt::NoButton);
    // Qt sends a double-click event in place of the second press, so the button has to treat it as
    // a press for the second release to count as a click.
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(clicks, 2);
}

TEST_F(XPButtonFixture, WithoutAPictureABandIsDrawn)
{
    // Height 20 puts the middle at row 10, so the rows below have the distances 0, 5 and 9 of the
    // band colour test.
    m_btn->setGeometry(10, 10, 30, 20);
    QImage img = Shot();
    EXPECT_EQ(img.pixelColor(5, 10), QColor(255, 150, 150));
    EXPECT_EQ(img.pixelColor(5, 15), QColor(230, 125, 125));
    EXPECT_EQ(img.pixelColor(5, 1), QColor(174, 69, 69));
    EXPECT_EQ(img.pixelColor(5, 0), kParent) << "the top row of an even band is left";
    Enter();
    img = Shot();
    EXPECT_EQ(img.pixelColor(5, 10), QColor(180, 255, 90));
    // Hovering changes the base colour only; the darkening is the same: (180, 255, 90) less 25 in
    // each channel.
    EXPECT_EQ(img.pixelColor(5, 15), QColor(155, 230, 65));
}

TEST_F(XPButtonFixture, HoverIsNotTakenWhileTheButtonIsHeldFromElsewhere)
{
    // A move event has no causing button, so the held left button is given in the second list.
    // This is what a drag begun on another widget looks like.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), QPointF(m_btn->mapToGlobal(QPoint(5, 5))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_btn, &move);
    EXPECT_FALSE(m_btn->IsPointerOver());
    QMouseEvent free(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), QPointF(m_btn->mapToGlobal(QPoint(5, 5))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The free move takes the hover without an enter event before it.
    QCoreApplication::sendEvent(m_btn, &free);
    EXPECT_TRUE(m_btn->IsPointerOver());
    m_btn->setEnabled(false);
    EXPECT_FALSE(m_btn->IsPointerOver()) << "disabling cancels the hover";
}

TEST_F(XPButtonFixture, CaptionGoesRightOfThePicture)
{
    m_btn->setText(QStringLiteral("A"));
    m_btn->setGeometry(10, 10, 60, 24);
    ASSERT_EQ(m_btn->SetBitmaps(Picture(Qt::red), RgbColor(0, 255, 0)), CXPButton::BitmapsDone);
    const QImage img = Shot();
    // With a caption the picture starts at x 3, not at the centre, so the middle of the red square
    // is at 3 + 6.
    EXPECT_EQ(img.pixelColor(3 + 6, 6 + 6), QColor(Qt::red));
    // The caption is drawn in the space right of the picture (x 15 on), not over it.
    int inked = 0;
    // Counts every pixel that differs from the parent instead of testing fixed ones, because the
    // shape of the letter depends on the font.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 16; x < img.width(); ++x)
            if (img.pixelColor(x, y) != kParent)
                ++inked;
    EXPECT_GT(inked, 0);
}

TEST_F(XPButtonFixture, BadPicturesLeaveTheButtonWithout)
{
    // A good picture is set first, so that the next call has something to take away.
    ASSERT_EQ(m_btn->SetBitmaps(Picture(Qt::red), RgbColor(0, 255, 0)), CXPButton::BitmapsDone);
    EXPECT_TRUE(m_btn->HasImage());
    // A null pixmap is accepted as a request for no picture: the call reports success and the old
    // picture is gone.
    EXPECT_EQ(m_btn->SetBitmaps(QPixmap(), 0), CXPButton::BitmapsDone);
    EXPECT_FALSE(m_btn->HasImage());
    // This overload takes a resource number. One that cannot be loaded gives an error code, and
    // the button still has no picture.
    EXPECT_EQ(m_btn->SetBitmaps(99999, 0), CXPButton::BitmapUnreadable);
    EXPECT_FALSE(m_btn->HasImage());
}

} // namespace
