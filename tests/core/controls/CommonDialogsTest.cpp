// The common dialogs: the size dialog with its kept ratio and its limits, the two font dialogs
// with their extra controls, the star and polygon page with its preview and what its OK
// writes.
#include "core/controls/CommonDialogsModel.h"
#include "core/controls/FontDialogEx.h"
#include "core/model/LangTexts.h"
#include "core/model/LogFont.h"
#include "core/controls/PropertySheet.h"
#include "core/controls/RoundRectProper.h"
#include "core/controls/SetSize.h"
#include "editor/app/SharedState.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// Types into a line edit as the user does: select all, then one key per character.
void Type(QLineEdit* e, const QString& text)
{
    // A fatal assertion in a helper returns from the helper only, so with a missing control
    // nothing is typed but the calling test goes on.
    ASSERT_NE(e, nullptr);
    e->setFocus();
    // With everything selected the first key replaces the old content. Without this the new
    // characters would be inserted into the text already there.
    e->selectAll();
    // An empty string has no characters to send, so the selection is removed with one Delete key
    // instead.
    if (text.isEmpty()) {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(e, &del);
        return;
    }
    for (QChar c : text) {
        // The key code stays 0 because a line edit inserts what the event's text holds. Sending is
        // synchronous, so slots on the text change have run for one character before the next
        // arrives: "640" passes through "6" and "64".
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(e, &key);
    }
}

// Fixture of the dialog tests. The responder is a member, so each test gets a fresh one and counts
// only the messages its own dialog raised.
class CommonDialogs : public ::testing::Test {
protected:
    // Shared state is reset on both sides: before, so that nothing left by an earlier test in the
    // process is seen, and after, so that nothing is passed on.
    void SetUp() override { ResetSharedState(); }
    void TearDown() override { ResetSharedState(); }
    gc::ScopedMessageResponder m_messages;
};

// ---- the size dialog ----

struct RatioCase {
    // The first two are the opening lengths of the side being edited and of the opposite side. An
    // empty expected value means that no ratio exists.
    long long openedThis, openedOther, typed;
    std::optional<long long> other;
};

class KeepRatioCases : public ::testing::TestWithParam<RatioCase> {};

TEST_P(KeepRatioCases, GiveTheOtherSide)
{
    const RatioCase c = GetParam();
    EXPECT_EQ(setsize::KeepRatio(c.openedThis, c.openedOther, c.typed), c.other);
}

// The result is openedOther * typed / openedThis: 240 * 640 / 320 = 480, and 320 * 100 / 240 =
// 133.3 gives 133. An opening side of 0 cannot be a divisor and gives no value. The last row,
// 2147483647 squared, overflows 32 bits but fits in 64, so the product must be formed in the wide
// type.
INSTANTIATE_TEST_SUITE_P(Table, KeepRatioCases,
                         ::testing::Values(RatioCase{320, 240, 640, 480}, RatioCase{240, 320, 100, 133},
                                           RatioCase{3, 2, -7, -4}, // truncated toward zero
                                           RatioCase{0, 240, 640, std::nullopt},
                                           RatioCase{240, 100000000, 480, 200000000},
                                           RatioCase{1, 2147483647, 2147483647, 4611686014132420609LL}));

TEST(SetSizeLimits, AreTheSixteenBitSizes)
{
    EXPECT_FALSE(setsize::IsValidSize(0));
    EXPECT_TRUE(setsize::IsValidSize(1));
    EXPECT_TRUE(setsize::IsValidSize(65535));
    EXPECT_FALSE(setsize::IsValidSize(65536));
    EXPECT_FALSE(setsize::IsValidSize(-5));
}

// Runs a dialog through the modal hook with the given actions.
template <class D>
int RunDialog(D& dlg, const std::function<void(D&)>& actions)
{
    // The hook receives the dialog while DoModal is running and stands in for the user. The cast
    // is unchecked, so the actions must not bring up a modal dialog of another type while this
    // hook is in place. Actions that return without ending the dialog make DoModal give IDCANCEL,
    // which the refusal tests rely on.
    gc::ScopedModalHook hook([&](gc::Dialog& d) { actions(static_cast<D&>(d)); });
    return dlg.DoModal();
}

TEST_F(CommonDialogs, SetSizeShowsItsDefaultsCaptionAndLabel)
{
    // The members are left alone here, so 168 by 168 is what a new dialog offers, and OK hands the
    // same values back.
    CSetSize dlg;
    EXPECT_EQ(dlg.templateId(), 4002);
    const int rc = RunDialog<CSetSize>(dlg, [](CSetSize& d) {
        EXPECT_EQ(d.GetDlgItemText(CSetSize::IDC_WIDTH), QStringLiteral("168"));
        EXPECT_EQ(d.GetDlgItemText(CSetSize::IDC_HEIGHT), QStringLiteral("168"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Set Size"));
        EXPECT_EQ(d.GetDlgItemText(CSetSize::IDC_WIDTHLABEL), QStringLiteral("Width:"));
        EXPECT_FALSE(d.IsDlgButtonChecked(CSetSize::IDC_KEEPRATIO));
        d.pressOk();
    });
    EXPECT_EQ(rc, gc::IDOK);
    EXPECT_EQ(dlg.m_width, 168);
    EXPECT_EQ(dlg.m_height, 168);
}

TEST_F(CommonDialogs, SetSizeKeepsTheRatioOfTheOpeningSize)
{
    CSetSize dlg;
    dlg.m_width = 320;
    dlg.m_height = 240;
    const int rc = RunDialog<CSetSize>(dlg, [](CSetSize& d) {
        d.CheckDlgButton(CSetSize::IDC_KEEPRATIO, true);
        // The keys arrive singly: 6 gives 4, 64 gives 48 and 640 gives 480. If each step started
        // from the size last shown, 6 by 4 would lead to 42 and then to 420, so the 480 also shows
        // that rounding does not build up.
        Type(d.itemAs<QLineEdit>(CSetSize::IDC_WIDTH), QStringLiteral("640"));
        EXPECT_EQ(d.GetDlgItemText(CSetSize::IDC_HEIGHT), QStringLiteral("480"));
        // Computed from the opening size, not from the 640 x 480 now shown.
        Type(d.itemAs<QLineEdit>(CSetSize::IDC_HEIGHT), QStringLiteral("100"));
        EXPECT_EQ(d.GetDlgItemText(CSetSize::IDC_WIDTH), QStringLiteral("133"));
        d.pressOk();
    });
    EXPECT_EQ(rc, gc::IDOK);
    EXPECT_EQ(dlg.m_width, 133);
    EXPECT_EQ(dlg.m_height, 100);
}

TEST_F(CommonDialogs, SetSizeWithoutKeepRatioLeavesTheOtherSide)
{
    CSetSize dlg;
    dlg.m_width = 320;
    dlg.m_height = 240;
    RunDialog<CSetSize>(dlg, [](CSetSize& d) {
        // Same opening size and same typing as in the test above, but with the box left clear, so
        // the height must stay at 240 instead of going to 480.
        Type(d.itemAs<QLineEdit>(CSetSize::IDC_WIDTH), QStringLiteral("640"));
        EXPECT_EQ(d.GetDlgItemText(CSetSize::IDC_HEIGHT), QStringLiteral("240"));
        d.pressOk();
    });
    EXPECT_EQ(dlg.m_width, 640);
    EXPECT_EQ(dlg.m_height, 240);
}

TEST_F(CommonDialogs, SetSizeOpenedWithAZeroSideRecomputesNothing)
{
    CSetSize dlg;
    dlg.m_width = 0;
    dlg.m_height = 240;
    RunDialog<CSetSize>(dlg, [](CSetSize& d) {
        // The width opened as 0, so a typed width has no ratio to apply and the height keeps its
        // 240. The other way round the sum is 0 * 120 / 240, which is a proper 0.
        d.CheckDlgButton(CSetSize::IDC_KEEPRATIO, true);
        Type(d.itemAs<QLineEdit>(CSetSize::IDC_WIDTH), QStringLiteral("640"));
        EXPECT_EQ(d.GetDlgItemText(CSetSize::IDC_HEIGHT), QStringLiteral("240"));
        // The height divides by 240 and still works.
        Type(d.itemAs<QLineEdit>(CSetSize::IDC_HEIGHT), QStringLiteral("120"));
        EXPECT_EQ(d.GetDlgItemText(CSetSize::IDC_WIDTH), QStringLiteral("0"));
        d.pressCancel();
    });
    EXPECT_EQ(dlg.m_width, 0);
}

TEST_F(CommonDialogs, SetSizeRatioTextThatIsNoNumberLeavesTheOtherSide)
{
    CSetSize dlg;
    dlg.m_width = 320;
    dlg.m_height = 240;
    RunDialog<CSetSize>(dlg, [](CSetSize& d) {
        d.CheckDlgButton(CSetSize::IDC_KEEPRATIO, true);
        // Clearing the field leaves text that is no number. It must not count as 0, which would
        // turn the height into 0 as well.
        Type(d.itemAs<QLineEdit>(CSetSize::IDC_WIDTH), QString());
        EXPECT_EQ(d.GetDlgItemText(CSetSize::IDC_HEIGHT), QStringLiteral("240"));
        d.pressCancel();
    });
}

// The parameter comes in through WithParamInterface because the fixture already derives from Test;
// TestWithParam would add a second Test base.
class SetSizeRefusals : public CommonDialogs, public ::testing::WithParamInterface<const char*> {};

TEST_P(SetSizeRefusals, KeepTheDialogOpenAndTheMembers)
{
    CSetSize dlg;
    dlg.m_width = 320;
    dlg.m_height = 240;
    const QString bad = QString::fromLatin1(GetParam());
    const int rc = RunDialog<CSetSize>(dlg, [&](CSetSize& d) {
        Type(d.itemAs<QLineEdit>(CSetSize::IDC_WIDTH), bad);
        d.pressOk();
        // A refused OK leaves the dialog running, so the user can correct the entry.
        EXPECT_FALSE(d.ended());
        // A window that is not visible cannot be asked for keyboard focus, so the check on the
        // focus only counts when the dialog is on screen.
        EXPECT_TRUE(d.itemAs<QLineEdit>(CSetSize::IDC_WIDTH)->hasFocus() || !d.isVisible());
    });
    // The actions end with the dialog still open, and that comes back as a cancel. The members
    // therefore keep the opening size.
    EXPECT_EQ(rc, gc::IDCANCEL);
    EXPECT_EQ(dlg.m_width, 320);
    EXPECT_EQ(dlg.m_height, 240);
    // One press of OK gives one message. This is an ASSERT because the next line reads the first
    // text and needs it to exist.
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_TRUE(m_messages.texts()[0].contains(QStringLiteral("1 to 65535")));
}

// Zero, a negative number, one above the limit, a word, an empty field, and a number too large for
// 32 bits, which must not wrap round into the valid range.
INSTANTIATE_TEST_SUITE_P(Table, SetSizeRefusals, ::testing::Values("0", "-5", "65536", "abc", "", "99999999999"));

TEST_F(CommonDialogs, SetSizeRefusesAnOverflowingRatio)
{
    CSetSize dlg;
    // The opening height is already beyond the limit; the members are not checked on opening. The
    // ratio gives 100000000 * 480 / 240 = 200000000, which is displayed as it is. Only OK applies
    // the limit, and it refuses because of the height, since a width of 480 is valid.
    dlg.m_width = 240;
    dlg.m_height = 100000000;
    RunDialog<CSetSize>(dlg, [](CSetSize& d) {
        d.CheckDlgButton(CSetSize::IDC_KEEPRATIO, true);
        Type(d.itemAs<QLineEdit>(CSetSize::IDC_WIDTH), QStringLiteral("480"));
        EXPECT_EQ(d.GetDlgItemText(CSetSize::IDC_HEIGHT), QStringLiteral("200000000"));
        d.pressOk();
        EXPECT_FALSE(d.ended());
    });
    EXPECT_EQ(dlg.m_width, 240);
}

// ---- the font description ----

TEST(LogFontMapping, PointsAndHeights)
{
    // Heights are pixels with a minus sign, 4/3 of the points: 12 gives 16, and 10 gives 13.3, so
    // 13. The way back must round, since 13 * 3/4 is 9.75 and cutting it off would turn 10 points
    // into 9. A positive height gives the same points as a negative one.
    EXPECT_EQ(logfont::HeightFromPoints(12), -16);
    EXPECT_EQ(logfont::HeightFromPoints(10), -13);
    EXPECT_EQ(logfont::PointsFromHeight(-16), 12);
    EXPECT_EQ(logfont::PointsFromHeight(-13), 10);
    EXPECT_EQ(logfont::PointsFromHeight(16), 12);
}

TEST(LogFontMapping, ToAndFromQFont)
{
    LogFont lf;
    lf.height = -20;
    lf.weight = 700;
    lf.italic = 1;
    lf.underline = 1;
    lf.charSet = 134;
    lf.SetFaceName(QStringLiteral("DejaVu Sans"));
    const QFont f = logfont::ToQFont(lf);
    // The sign of the height is dropped: -20 becomes a pixel size of 20.
    EXPECT_EQ(f.pixelSize(), 20);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(f.strikeOut());
    EXPECT_EQ(f.family(), QStringLiteral("DejaVu Sans"));
    // A QFont has no field for the character set, so the 134 has to come from the description
    // passed as second argument. Without it the round trip would not compare equal.
    const LogFont back = logfont::FromQFont(f, lf);
    EXPECT_EQ(back, lf);
    // A width stretches the font.
    lf.width = 40;
    // A stretch of 100 is the normal width in Qt. This comes after the round trip because it
    // changes the description compared there.
    EXPECT_GT(logfont::ToQFont(lf).stretch(), 100);
}

TEST(LogFontMapping, FaceNamesKeepATerminatingZero)
{
    LogFont lf;
    // Of the 40 characters 31 are kept, so that the unit at index 31 can hold the closing zero.
    lf.SetFaceName(QString(40, u'x'));
    EXPECT_EQ(lf.FaceName().size(), 31);
    EXPECT_EQ(lf.faceName[31], 0);
    // The short name is written over the long one on purpose: reading must stop after its two
    // characters and not run on into what is left of the x's.
    lf.SetFaceName(QString::fromUtf8("宋体"));
    EXPECT_EQ(lf.FaceName(), QString::fromUtf8("宋体"));
    EXPECT_EQ(lf.faceName[0], char16_t(0x5B8B));
}

// ---- the font dialogs ----

LogFont DejaVu(int height)
{
    // Regular weight and a given face; everything else keeps the defaults of LogFont. Callers pass
    // a negative pixel height, such as -16 for 12 points.
    LogFont lf;
    lf.height = height;
    lf.weight = 400;
    lf.SetFaceName(QStringLiteral("DejaVu Sans"));
    return lf;
}

TEST_F(CommonDialogs, FontDialogExAddsCustomSizeControls)
{
    const LogFont initial = DejaVu(-16);
    CFontDialogEx dlg(&initial, logfont::CF_SCREENFONTS | logfont::CF_EFFECTS);
    // The members are set before the dialog runs because its controls are filled from them: a 1
    // here ticks the Custom box.
    dlg.m_explicitSize = 1;
    dlg.m_charWidth = 20;
    dlg.m_charHeight = 30;
    dlg.m_color = RgbColor(200, 0, 0);
    const int rc = RunDialog<CFontDialogEx>(dlg, [](CFontDialogEx& d) {
        auto* custom = d.itemAs<QCheckBox>(CFontDialogEx::IDC_CUSTOM);
        // Inside the lambda a fatal assertion leaves only the lambda. The dialog would then end as
        // a cancel and the checks below would still run.
        ASSERT_NE(custom, nullptr);
        EXPECT_EQ(custom->text(), QStringLiteral("Custom"));
        EXPECT_TRUE(custom->isChecked());
        EXPECT_EQ(d.GetDlgItemText(CFontDialogEx::IDC_CHARWIDTH), QStringLiteral("20"));
        EXPECT_EQ(d.GetDlgItemText(CFontDialogEx::IDC_CHARHEIGHT), QStringLiteral("30"));
        EXPECT_EQ(d.Chooser()->SizeBox()->currentText(), QStringLiteral("12"));
        EXPECT_EQ(d.Chooser()->GetColor(), RgbColor(200, 0, 0));
        ASSERT_NE(d.Chooser()->UnderlineBox(), nullptr) << "effects are offered";
        Type(d.itemAs<QLineEdit>(CFontDialogEx::IDC_CHARWIDTH), QStringLiteral("40"));
        Type(d.itemAs<QLineEdit>(CFontDialogEx::IDC_CHARHEIGHT), QStringLiteral("50"));
        d.Chooser()->UnderlineBox()->setChecked(true);
        // The weight of 700 expected after OK comes from this choice, as the dialog was opened
        // with 400.
        d.Chooser()->StyleBox()->setCurrentIndex(2); // bold
        d.pressOk();
    });
    EXPECT_EQ(rc, gc::IDOK);
    EXPECT_EQ(dlg.m_explicitSize, 1);
    EXPECT_EQ(dlg.m_charWidth, 40);
    EXPECT_EQ(dlg.m_charHeight, 50);
    // The custom character height of 50 is kept apart from the font description, whose height
    // still stands for the 12 points in the size box.
    EXPECT_EQ(dlg.m_lf.height, -16);
    EXPECT_EQ(dlg.m_lf.weight, 700);
    EXPECT_EQ(dlg.m_lf.underline, 1);
    EXPECT_EQ(dlg.m_lf.FaceName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(dlg.GetColor(), RgbColor(200, 0, 0));
}

TEST_F(CommonDialogs, FontDialogExWithCustomClearedKeepsWidthAndHeight)
{
    CFontDialogEx dlg;
    dlg.m_explicitSize = 1;
    dlg.m_charWidth = 20;
    dlg.m_charHeight = 30;
    RunDialog<CFontDialogEx>(dlg, [](CFontDialogEx& d) {
        // The 77 is typed while the field is still enabled. Clearing the box afterwards means that
        // OK stores the cleared flag but drops the typed width, so the earlier 20 by 30 is there
        // when the box is ticked again.
        Type(d.itemAs<QLineEdit>(CFontDialogEx::IDC_CHARWIDTH), QStringLiteral("77"));
        d.CheckDlgButton(CFontDialogEx::IDC_CUSTOM, false);
        EXPECT_FALSE(d.item(CFontDialogEx::IDC_CHARWIDTH)->isEnabled());
        d.pressOk();
    });
    EXPECT_EQ(dlg.m_explicitSize, 0);
    EXPECT_EQ(dlg.m_charWidth, 20);
    EXPECT_EQ(dlg.m_charHeight, 30);
}

TEST_F(CommonDialogs, FontDialogExDefaultsAndRefusals)
{
    CFontDialogEx dlg;
    EXPECT_EQ(dlg.m_explicitSize, 0);
    EXPECT_EQ(dlg.m_charWidth, 16);
    EXPECT_EQ(dlg.m_charHeight, 16);
    RunDialog<CFontDialogEx>(dlg, [](CFontDialogEx& d) {
        EXPECT_FALSE(d.IsDlgButtonChecked(CFontDialogEx::IDC_CUSTOM));
        // The box is ticked first so that the custom size is in use and OK has to check it.
        d.CheckDlgButton(CFontDialogEx::IDC_CUSTOM, true);
        // Here 40000 is refused although the size dialog takes sides up to 65535, so the two
        // dialogs do not share a limit.
        for (const char* bad : {"0", "-3", "40000", "x"}) {
            Type(d.itemAs<QLineEdit>(CFontDialogEx::IDC_CHARHEIGHT), QString::fromLatin1(bad));
            d.pressOk();
            EXPECT_FALSE(d.ended()) << bad;
        }
        d.pressCancel();
    });
    // Each of the four refused presses raised one message; the cancel adds none and also discards
    // the tick.
    EXPECT_EQ(m_messages.requests().size(), 4u);
    EXPECT_EQ(dlg.m_explicitSize, 0);
    EXPECT_EQ(dlg.m_charHeight, 16);
}

TEST_F(CommonDialogs, FontDialogTextOffersNoEffectsAndEditsTheText)
{
    LogFont initial = DejaVu(-40);
    initial.underline = 1;
    CFontDialogText dlg(&initial, logfont::CF_SCREENFONTS | logfont::CF_EFFECTS);
    // The flag was passed in, so the dialog itself has to take it out before the chooser is built.
    EXPECT_EQ(dlg.Flags() & logfont::CF_EFFECTS, 0u);
    EXPECT_TRUE(dlg.m_text.isEmpty());
    dlg.m_text = QStringLiteral("Hello");
    const int rc = RunDialog<CFontDialogText>(dlg, [](CFontDialogText& d) {
        // Without effects these controls are not created at all, so code using the chooser must
        // expect null pointers and not hidden widgets.
        EXPECT_EQ(d.Chooser()->UnderlineBox(), nullptr);
        EXPECT_EQ(d.Chooser()->StrikeOutBox(), nullptr);
        EXPECT_EQ(d.Chooser()->ColorButton(), nullptr);
        auto* edit = d.itemAs<QPlainTextEdit>(CFontDialogText::IDC_TEXT);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->toPlainText(), QStringLiteral("Hello"));
        bool labelled = false;
        // The label is looked for by its text among all labels of the dialog.
        for (QLabel* l : d.findChildren<QLabel*>())
            labelled = labelled || l->text() == QStringLiteral("Text:");
        EXPECT_TRUE(labelled);
        edit->setPlainText(QStringLiteral("two\nlines"));
        d.pressOk();
    });
    EXPECT_EQ(rc, gc::IDOK);
    EXPECT_EQ(dlg.m_text, QStringLiteral("two\nlines"));
    EXPECT_EQ(dlg.m_lf.height, -40);
    EXPECT_EQ(dlg.m_lf.underline, 1) << "not offered, so left as it was";
}

TEST_F(CommonDialogs, FontDialogCancelKeepsTheDescription)
{
    const LogFont initial = DejaVu(-16);
    CFontDialogText dlg(&initial);
    RunDialog<CFontDialogText>(dlg, [](CFontDialogText& d) {
        // Both the font and the text are changed before the cancel, so the test fails if either is
        // written to the members while editing instead of on OK.
        d.Chooser()->SizeBox()->setEditText(QStringLiteral("30"));
        d.itemAs<QPlainTextEdit>(CFontDialogText::IDC_TEXT)->setPlainText(QStringLiteral("x"));
        d.pressCancel();
    });
    EXPECT_EQ(dlg.m_lf, initial);
    EXPECT_TRUE(dlg.m_text.isEmpty());
}

// ---- stars and polygons ----

double Dist(PointI a, PointI b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

TEST(StarPolygonVertices, StarWithFullRatioIsARegularPolygonOfTwiceThePoints)
{
    // The rectangle has its centre at (60, 60) and a radius of 50, and the first vertex is
    // straight above the centre. At ratio 100 the inner points lie as far out as the outer ones.
    // The tolerance of 1 covers the rounding to whole pixels, which moves a point by at most about
    // 0.71.
    const starpoly::RectI r{10, 10, 110, 110};
    const auto v = starpoly::PreviewVertices(starpoly::kTypeStar, 5, 100, r);
    ASSERT_EQ(v.size(), 10u);
    EXPECT_EQ(v[0], (PointI{60, 10}));
    for (const PointI& p : v)
        EXPECT_NEAR(Dist(p, PointI{60, 60}), 50.0, 1.0);
}

TEST(StarPolygonVertices, StarWithZeroRatioMeetsAtTheCentre)
{
    const auto v = starpoly::PreviewVertices(starpoly::kTypeStar, 5, 0, {10, 10, 110, 110});
    ASSERT_EQ(v.size(), 10u);
    // Outer and inner points alternate, starting with an outer one, so odd indexes are the inner
    // points. At ratio 0 they fall exactly on the centre and need no tolerance.
    for (std::size_t k = 1; k < v.size(); k += 2)
        EXPECT_EQ(v[k], (PointI{60, 60})) << k;
    for (std::size_t k = 0; k < v.size(); k += 2)
        EXPECT_NEAR(Dist(v[k], PointI{60, 60}), 50.0, 1.0) << k;
}

TEST(StarPolygonVertices, InnerPointsAtTheRatio)
{
    const auto v = starpoly::PreviewVertices(starpoly::kTypeStar, 6, 38, {0, 0, 200, 200});
    ASSERT_EQ(v.size(), 12u);
    // Six points are 60 degrees apart, and the first inner point lies half a step past the top, at
    // 30 degrees. Its radius is 38 percent of 100, so x is 100 + 38 * 0.5 = 119.
    EXPECT_EQ(v[1].x, 100 + int(std::lround(38.0 * std::sin(std::numbers::pi / 6))) ) << "turned by pi/6";
    for (std::size_t k = 1; k < v.size(); k += 2)
        EXPECT_NEAR(Dist(v[k], PointI{100, 100}), 38.0, 1.0) << k;
}

TEST(StarPolygonVertices, PolygonCornersAndOtherTypes)
{
    // A polygon has one vertex per corner and takes no notice of the ratio. Corners run clockwise
    // from the top: the second is at 60 degrees, x = 50 + 50 * 0.866 = 93 and y = 50 - 50 * 0.5 =
    // 25.
    const auto v = starpoly::PreviewVertices(starpoly::kTypePolygon, 6, 38, {0, 0, 100, 100});
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0], (PointI{50, 0}));
    EXPECT_EQ(v[3], (PointI{50, 100}));
    EXPECT_EQ(v[1], (PointI{93, 25}));
    // An unknown type or an unusable count gives an empty outline: 2 corners enclose no area, and
    // 256 is more than the byte that the shapes take.
    EXPECT_TRUE(starpoly::PreviewVertices(3, 6, 38, {0, 0, 100, 100}).empty());
    EXPECT_TRUE(starpoly::PreviewVertices(starpoly::kTypePolygon, 2, 38, {0, 0, 100, 100}).empty());
    EXPECT_TRUE(starpoly::PreviewVertices(starpoly::kTypeStar, 256, 38, {0, 0, 100, 100}).empty());
    EXPECT_TRUE(starpoly::PreviewVertices(starpoly::kTypeStar, -5, 38, {0, 0, 100, 100}).empty());
}

// Records what is written to a shape. The fields are int so that -1 can mean "never set", a value
// that no byte passed to a setter can produce.
struct FakeShape : starpoly::IStarPolygonShape {
    explicit FakeShape(int t) : type(t) {}
    int ShapeType() const override { return type; }
    void SetPointCount(std::uint8_t c) override { count = c; }
    void SetInnerPercent(std::uint8_t p) override { percent = p; }
    int type;
    int count = -1;
    int percent = -1;
};

// Hands out the shapes without owning them, so the test's local shapes must outlive it, and counts
// the repaint requests.
struct FakeSelection : starpoly::IStarPolygonSelection {
    std::vector<starpoly::IStarPolygonShape*> SelectedShapes() override { return shapes; }
    void RepaintShapes() override { ++repaints; }
    std::vector<starpoly::IStarPolygonShape*> shapes;
    int repaints = 0;
};

TEST(StarPolygonApply, OnlyShapesOfThePagesType)
{
    FakeShape star(8), polygon(11), rect(4);
    // The null entry must be passed over without being used or counted.
    std::vector<starpoly::IStarPolygonShape*> all{&star, &polygon, &rect, nullptr};
    EXPECT_EQ(starpoly::ApplyToShapes(all, starpoly::kTypeStar, 7, 50), 1);
    EXPECT_EQ(star.count, 7);
    EXPECT_EQ(star.percent, 50);
    EXPECT_EQ(polygon.count, -1);
    EXPECT_EQ(starpoly::ApplyToShapes(all, starpoly::kTypePolygon, 9, 70), 1);
    EXPECT_EQ(polygon.count, 9);
    EXPECT_EQ(polygon.percent, -1) << "polygons have no inner ratio";
    EXPECT_EQ(star.count, 7);
    EXPECT_EQ(rect.count, -1);
    // The rectangle has this very type and is still not written: only stars and polygons are
    // handled, and the result is the number of shapes changed.
    EXPECT_EQ(starpoly::ApplyToShapes(all, 4, 9, 70), 0);
}

class StarPage : public CommonDialogs {
protected:
    // Runs the page in a sheet; actions see the page.
    int Run(CRoundRectProper& page, const std::function<void(CPropertySheet&, CRoundRectProper&)>& actions)
    {
        // The sheet lives only for this call while the page belongs to the test, so a test can
        // read the page's members after the sheet is gone.
        CPropertySheet sheet;
        sheet.AddPage(&page);
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            // The sheet is really shown and its events are handled before the actions run.
            // Visibility checks need shown parents, and the preview's outline depends on the size
            // the layout gives it.
            d.resize(320, 320);
            d.show();
            QCoreApplication::processEvents();
            actions(static_cast<CPropertySheet&>(d), page);
        });
        return sheet.DoModal();
    }
    static QLineEdit* Points(CRoundRectProper& p) { return p.itemAs<QLineEdit>(CRoundRectProper::IDC_POINTS); }
};

TEST_F(StarPage, DefaultsAndControlsOfAStar)
{
    CRoundRectProper page;
    EXPECT_EQ(page.templateId(), 119);
    // A negative preview size is the default and means that no preview is wanted.
    EXPECT_EQ(page.m_previewWidth, -1.0f);
    EXPECT_EQ(page.m_previewHeight, -1.0f);
    EXPECT_EQ(page.m_pointCount, 20);
    EXPECT_EQ(page.m_innerRatio, 38);
    Run(page, [](CPropertySheet&, CRoundRectProper& p) {
        EXPECT_EQ(Points(p)->text(), QStringLiteral("20"));
        EXPECT_EQ(p.m_slider->minimum(), 0);
        EXPECT_EQ(p.m_slider->maximum(), 100);
        EXPECT_EQ(p.m_slider->value(), 38);
        EXPECT_TRUE(p.m_slider->isVisible());
        EXPECT_TRUE(p.item(CRoundRectProper::IDC_RATIOLABEL)->isVisible());
        EXPECT_FALSE(p.PreviewShown()) << "the caller set no preview size";
        EXPECT_TRUE(p.PreviewOutline().empty());
    });
}

TEST_F(StarPage, PolygonPageHidesTheRatio)
{
    CRoundRectProper page;
    page.m_shapeType = starpoly::kTypePolygon;
    page.m_pointCount = 5;
    // The width alone is enough to switch the preview on; the height stays at its default of -1.
    page.m_previewWidth = 50.0f;
    Run(page, [](CPropertySheet&, CRoundRectProper& p) {
        EXPECT_FALSE(p.m_slider->isVisible());
        EXPECT_FALSE(p.item(CRoundRectProper::IDC_RATIOLABEL)->isVisible());
        // Five corners and no inner points, where a star of 5 has ten vertices.
        EXPECT_EQ(p.PreviewOutline().size(), 5u);
    });
}

TEST_F(StarPage, PreviewFollowsTheEditAndTheSlider)
{
    CRoundRectProper page;
    page.m_previewWidth = 0.0f; // 0 or more shows the preview
    page.m_pointCount = 5;
    Run(page, [](CPropertySheet&, CRoundRectProper& p) {
        ASSERT_TRUE(p.PreviewShown());
        EXPECT_EQ(p.PreviewOutline().size(), 10u);
        Type(Points(p), QStringLiteral("7"));
        // The member follows the typing at once, before any OK, because the preview is drawn from
        // it.
        EXPECT_EQ(p.m_pointCount, 7);
        EXPECT_EQ(p.PreviewOutline().size(), 14u);
        // The slider: the inner points move out to the outer radius.
        p.m_slider->setValue(100);
        EXPECT_EQ(p.m_innerRatio, 100);
        const auto v = p.PreviewOutline();
        // The outline is inset by 10 pixels on each side of the preview control, so the centre is
        // worked out from the same inset rectangle.
        const QRect r = p.item(CRoundRectProper::IDC_PREVIEW)->rect();
        const PointI centre{(10 + r.width() - 10) / 2, (10 + r.height() - 10) / 2};
        // Vertex 0 is the outer point at the top and vertex 1 the inner point next to it; at 100
        // percent both have the same distance.
        EXPECT_NEAR(Dist(v[1], centre), Dist(v[0], centre), 1.0);
        // A count that cannot be used shows nothing and leaves the member.
        Type(Points(p), QStringLiteral("1"));
        EXPECT_FALSE(p.PreviewShown());
        EXPECT_EQ(p.m_pointCount, 7);
        // The preview control shows the outline: black at the top vertex, white inside.
        Type(Points(p), QStringLiteral("5"));
        QWidget* preview = p.item(CRoundRectProper::IDC_PREVIEW);
        // Grabbing renders the control into an image. The top vertex lies in the middle of the
        // width, 10 pixels down because of the inset. The slider still stands at 100, so the
        // figure is nearly round and its middle is filled.
        const QImage img = preview->grab().toImage();
        EXPECT_EQ(img.pixelColor(preview->width() / 2, 10), QColor(Qt::black));
        EXPECT_EQ(img.pixelColor(preview->width() / 2, preview->height() / 2), QColor(Qt::white));
    });
}

class StarPageRefusals : public StarPage, public ::testing::WithParamInterface<const char*> {};

TEST_P(StarPageRefusals, KeepTheSheetOpenAndTheShapesUnchanged)
{
    FakeShape star(8);
    FakeSelection sel;
    sel.shapes = {&star};
    CRoundRectProper page;
    page.m_pSelection = &sel;
    const QString bad = QString::fromLatin1(GetParam());
    const int rc = Run(page, [&bad](CPropertySheet& s, CRoundRectProper& p) {
        Type(Points(p), bad);
        s.pressOk();
        EXPECT_FALSE(s.ended());
    });
    EXPECT_EQ(rc, gc::IDCANCEL);
    // The promise is about the shapes, not about the page's own count: typing "256" passes through
    // "25", which is usable and can already have reached the member.
    EXPECT_EQ(star.count, -1);
    EXPECT_EQ(sel.repaints, 0);
    EXPECT_EQ(m_messages.requests().size(), 1u);
}

// Counts below 3, counts that do not fit in a byte, and text that is no number. Cut to a byte, 256
// would turn into 0, so the check has to come before the conversion.
INSTANTIATE_TEST_SUITE_P(Table, StarPageRefusals, ::testing::Values("2", "0", "-4", "256", "100000", "x"));

TEST_F(StarPage, OkWritesTheSelectedStarsOnly)
{
    FakeShape star(8), star2(8), polygon(11);
    FakeSelection sel;
    // The polygon comes first, so the test also shows that a shape of another type does not end
    // the walk over the selection.
    sel.shapes = {&polygon, &star, &star2};
    CRoundRectProper page;
    page.m_pSelection = &sel;
    page.m_pointCount = 5;
    const int rc = Run(page, [](CPropertySheet& s, CRoundRectProper& p) {
        // 255 is the largest count a shape's byte can hold, and it must be accepted.
        Type(Points(p), QStringLiteral("255"));
        p.m_slider->setValue(60);
        s.pressOk();
    });
    EXPECT_EQ(rc, gc::IDOK);
    EXPECT_EQ(star.count, 255);
    EXPECT_EQ(star.percent, 60);
    EXPECT_EQ(star2.count, 255);
    EXPECT_EQ(polygon.count, -1);
    // Two stars were changed but the selection is repainted once, after the writing and not per
    // shape.
    EXPECT_EQ(sel.repaints, 1);
    EXPECT_EQ(page.m_pointCount, 255);
}

TEST_F(StarPage, PolygonPageWritesThePolygonsOnly)
{
    FakeShape star(8), polygon(11);
    FakeSelection sel;
    sel.shapes = {&star, &polygon};
    CRoundRectProper page;
    page.m_shapeType = starpoly::kTypePolygon;
    page.m_pSelection = &sel;
    page.m_pointCount = 6;
    Run(page, [](CPropertySheet& s, CRoundRectProper&) { s.pressOk(); });
    EXPECT_EQ(polygon.count, 6);
    EXPECT_EQ(star.count, -1);
    // The ratio is checked as well as the count: a star selected together with polygons keeps both
    // values on the polygon page.
    EXPECT_EQ(star.percent, -1);
}

TEST_F(StarPage, WithoutASelectionOkOnlyCloses)
{
    FakeSelection empty;
    CRoundRectProper page;
    page.m_pSelection = &empty;
    EXPECT_EQ(Run(page, [](CPropertySheet& s, CRoundRectProper& p) {
                  Type(Points(p), QStringLiteral("9"));
                  s.pressOk();
              }),
              gc::IDOK);
    // No shape was changed, so no repaint is asked for, yet the typed count still arrives in the
    // page's member.
    EXPECT_EQ(empty.repaints, 0);
    EXPECT_EQ(page.m_pointCount, 9);

    CRoundRectProper alone; // no effect window at all: the caller reads the members back
    EXPECT_EQ(Run(alone, [](CPropertySheet& s, CRoundRectProper& p) {
                  Type(Points(p), QStringLiteral("12"));
                  p.m_slider->setValue(75);
                  s.pressOk();
              }),
              gc::IDOK);
    EXPECT_EQ(alone.m_pointCount, 12);
    EXPECT_EQ(alone.m_innerRatio, 75);
}

TEST_F(StarPage, CloseCancels)
{
    FakeShape star(8);
    FakeSelection sel;
    sel.shapes = {&star};
    CRoundRectProper page;
    page.m_pSelection = &sel;
    // Closing the window has to count as a cancel: the shapes are written by OK only, so the star
    // keeps its -1.
    EXPECT_EQ(Run(page, [](CPropertySheet& s, CRoundRectProper&) { s.close(); }), gc::IDCANCEL);
    EXPECT_EQ(star.count, -1);
}

} // namespace
