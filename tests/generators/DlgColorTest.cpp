// The Color panel: its start state, the drawing state the frame view reads, the palette, the
// strip and its marker under the mouse, the pickers, and the colour library through the panel.
#include "generators/DlgColor.h"

#include "core/model/GlowcastApp.h"
#include "core/controls/ColorPickerBtn.h"
#include "core/frameview/GlowcastView.h"
#include "editor/app/SharedState.h"
#include "core/controls/XPButton.h"
#include "platform/ByteStream.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace colorseq;

namespace {

// The two samples differ in length, 2 and 3 entries, so entry counts, file offsets and the unnamed
// label "3Color" all tell them apart.
const std::vector<std::uint32_t> kA{0x112233, 0x445566};
const std::vector<std::uint32_t> kB{0x010203, 0x040506, 0x070809};

// Builds the expected ColorLib.clr image. A table of 200 32-bit values comes first: the data
// start, 800, then the end offset of each entry, then zeros. The colours follow, four bytes each.
// For {kA, kB} the table reads 800, 808, 820 and the file is 820 bytes long. At most 199 entries
// fit, because the start offset takes one of the 200 places.
QByteArray libraryBytes(const std::vector<std::vector<std::uint32_t>>& entries)
{
    gc::ByteWriter w;
    w.u32(800);
    std::uint32_t end = 800;
    for (const auto& e : entries) {
        end += std::uint32_t(e.size() * 4);
        w.u32(end);
    }
    // The padding is what the table has left of its 800 bytes, so it must be worked out after the
    // end offsets are written and before the first colour. With 199 entries it is zero.
    w.zeros(800 - w.size());
    for (const auto& e : entries)
        for (std::uint32_t c : e)
            w.u32(c);
    return w.take();
}

std::vector<std::uint32_t> colours(const CDlgColor& d)
{
    std::vector<std::uint32_t> v;
    for (const ColorSeqEntry& e : d.m_sequence.m_entries)
        v.push_back(e.m_color);
    return v;
}

// Sends one left-button event straight to the widget. sendEvent returns after the handlers have
// run, so a test can check the result on the next line.
void mouse(QWidget& w, QEvent::Type type, QPoint p, Qt::KeyboardModifiers keys = {})
{
    // Follows Qt's convention: a move names no button as its cause but reports the left one as
    // held, and a release names the button but no longer reports it as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), QPointF(w.mapToGlobal(p)), button, held, keys);
    QApplication::sendEvent(&w, &e);
}
void click(QWidget& w, QPoint p, Qt::KeyboardModifiers keys = {})
{
    mouse(w, QEvent::MouseButtonPress, p, keys);
    mouse(w, QEvent::MouseButtonRelease, p, keys);
}
// The centre of a palette cell.
QPoint cellPoint(int row, int col) { return {kPaletteLeft + col * kPaletteCell + 6, kPaletteTop + row * kPaletteCell + 6}; }

// Fixture for a panel that each test builds itself. SetUp does not create it, because several
// tests must first put a library file in place or set theApp.m_bgColor, which the panel reads
// while it is constructed.
class DlgColorTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override
    {
        // The panel goes before the shared state is reset, since its destruction still touches
        // that state: it clears g_pDlgColor and the colour sequence source.
        m_dlg.reset();
        ResetSharedState();
    }
    CDlgColor& make()
    {
        // The new panel is constructed before the old one is released. A test that reopens the
        // panel must therefore reset m_dlg first, or the old panel's destruction would run after
        // the new one has started.
        m_dlg = std::make_unique<CDlgColor>(nullptr);
        return *m_dlg;
    }
    QString clr() const { return m_folders.program().file(QStringLiteral("ColorLib.clr")); }
    QByteArray clrBytes() const { return m_folders.program().read(QStringLiteral("ColorLib.clr")); }
    void writeClr(const QByteArray& b) const { m_folders.program().write(QStringLiteral("ColorLib.clr"), b); }
    // Dereferences m_dlg, so make() must have run.
    QComboBox& combo() const { return *m_dlg->itemAs<QComboBox>(CDlgColor::IDC_LIBRARY); }
    // Loads the colours directly into the sequence, past the panel's own handlers; Refresh then
    // brings the controls into line. A failed ASSERT here leaves this helper but not the calling
    // test.
    void setSequence(const std::vector<std::uint32_t>& c)
    {
        ASSERT_TRUE(m_dlg->m_sequence.LoadColours(c));
        m_dlg->Refresh();
    }
    // Saves the panel's sequence under a name through the name dialog.
    void saveAs(const QString& name)
    {
        // SaveToLibrary runs the name dialog modally, so the hook has to be in place before the
        // call. It types the name and presses OK in place of a user.
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            d.SetDlgItemText(CDlgColorName::IDC_NAME, name);
            d.pressOk();
        });
        m_dlg->SaveToLibrary();
    }

    // Declared before m_dlg, so the folders and the message responder outlive the panel, which may
    // use both.
    gctest::ScopedAppFolders m_folders;
    gc::ScopedMessageResponder m_messages;
    std::unique_ptr<CDlgColor> m_dlg;
};

} // namespace

TEST_F(DlgColorTest, TheStartState)
{
    // Set before make(), because the picker takes its colour at construction. The bytes are stored
    // blue first, so 0x10, 0x20, 0x30 must show up as ColorRef(0x30, 0x20, 0x10).
    theApp.m_bgColor = {0x10, 0x20, 0x30}; // B, G, R
    CDlgColor& d = make();
    // The 192 entries are six runs of 32 steps, each step changing a channel by 8. Entry 0 is pure
    // red and entry 191, 0xFF0008, is one step short of red again, so the sequence closes without
    // repeating a colour.
    EXPECT_EQ(d.Count(), 192);
    EXPECT_EQ(d.ReadPos(), 0);
    EXPECT_EQ(d.m_sequence.Capacity(), 256);
    EXPECT_EQ(d.m_sequence.At(0).m_color, 0xFF0000u);
    EXPECT_EQ(d.m_sequence.At(191).m_color, 0xFF0008u);
    EXPECT_EQ(d.GetDlgItemText(CDlgColor::IDC_COUNT), QStringLiteral("192"));
    EXPECT_EQ(d.GetDlgItemInt(CDlgColor::IDC_STEP_SIZE), 8);
    EXPECT_EQ(d.GetDlgItemInt(CDlgColor::IDC_STEP_COUNT), 32);
    EXPECT_TRUE(d.IsDlgButtonChecked(CDlgColor::IDC_BY_STEP_SIZE));
    EXPECT_FALSE(d.IsDlgButtonChecked(CDlgColor::IDC_BY_STEP_COUNT));
    EXPECT_FALSE(d.IsDlgButtonChecked(CDlgColor::IDC_W_RULE));
    EXPECT_FALSE(d.IsDlgButtonChecked(CDlgColor::IDC_Y_RULE));
    EXPECT_EQ(d.GetColor(), ColorRef(255, 0, 0));
    EXPECT_EQ(d.itemAs<CColorPickerBtn>(CDlgColor::IDC_BACKGROUND)->GetColor(), ColorRef(0x30, 0x20, 0x10));
    EXPECT_EQ(d.PenWidth(), 1);
    EXPECT_FALSE(d.IsFilled());
    EXPECT_EQ(d.ToolIndex(), 0);
    EXPECT_EQ(d.itemAs<CXPButton>(CDlgColor::IDC_TOOL_FIRST)->GetCheck(), 1);
    EXPECT_EQ(combo().count(), 1) << "no library file: only the default sequence";
    EXPECT_EQ(combo().currentIndex(), 0);
    EXPECT_TRUE(d.item(CDlgColor::IDC_STRIP)->isHidden());
    // The tooltip counts from one while ReadPos counts from zero.
    EXPECT_EQ(d.ToolTipText(), QStringLiteral("1"));
    EXPECT_TRUE(m_messages.texts().isEmpty());
    // Every control of the panel is there.
    for (int id : {1033, 1018, 1040, 1044, 1041, 1042, 1163, 1164, 1043, 1045, 1279, 1278, 1089, 1090, 1091, 1136,
                   1137, 1256, 1257, 1258, 1259, 1260, 1261})
        EXPECT_NE(d.item(id), nullptr) << id;
}

TEST_F(DlgColorTest, TheFrameViewReadsTheDrawingStateAndTheSequence)
{
    CDlgColor& d = make();
    // The test publishes the panel through the global itself. The destructor clears the pointer
    // again, which the end of this test checks.
    g_pDlgColor = &d;
    // Runs downwards because tool 0 is already selected at the start: the first click then has to
    // change something. The inner loop checks that the previous button was released as well.
    for (int i = 5; i >= 0; --i) {
        g_pDlgColor->itemAs<QAbstractButton>(CDlgColor::IDC_TOOL_FIRST + i)->click();
        EXPECT_EQ(g_pDlgColor->ToolIndex(), i);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(d.itemAs<CXPButton>(CDlgColor::IDC_TOOL_FIRST + k)->GetCheck(), k == i ? 1 : 0) << i << k;
    }
    d.SetColor(ColorRef(1, 2, 3));
    EXPECT_EQ(g_pDlgColor->GetColor(), ColorRef(1, 2, 3));
    d.SetDlgItemInt(CDlgColor::IDC_PEN_WIDTH, 7);
    EXPECT_EQ(g_pDlgColor->PenWidth(), 7);
    d.CheckDlgButton(CDlgColor::IDC_FILL, true);
    EXPECT_TRUE(g_pDlgColor->IsFilled());

    // What the frame view takes at a mouse event.
    d.itemAs<QAbstractButton>(CDlgColor::IDC_TOOL_FIRST + 3)->click();
    // The host is given no panel, so DrawingState has to find it through the shared state, as the
    // frame view does.
    const IFrameViewHost host;
    const FrameDrawingState state = host.DrawingState();
    EXPECT_EQ(state.tool, 3);
    EXPECT_EQ(state.colour, ColorRef(1, 2, 3));
    EXPECT_EQ(state.penWidth, 7);
    EXPECT_TRUE(state.filled);
    // Dragging the read marker changes the drawing colour to the entry's colour.
    const QRect strip = d.StripRect();
    mouse(d, QEvent::MouseButtonPress, QPoint(d.MarkerX(), strip.top() - 2));
    // The added pixel makes up for integer division. With a strip 400 wide, 400 * 33 / 192 is 68,
    // which maps back to 68 * 192 / 400 = 32; pixel 69 gives 33.
    mouse(d, QEvent::MouseMove, QPoint(strip.left() + strip.width() * 33 / 192 + 1, strip.top() - 2));
    mouse(d, QEvent::MouseButtonRelease, QPoint(strip.left() + strip.width() * 33 / 192 + 1, strip.top() - 2));
    EXPECT_EQ(d.ReadPos(), 33);
    EXPECT_EQ(host.DrawingState().colour, ColorRefFromRgb(d.m_sequence.At(33).m_color));
    // Back to the start, so that the marker position saved in x0 and the 32 advances below are
    // measured from entry 0.
    SetColorReadPosition(0);

    // The fills and generators see the panel's sequence and move its marker.
    EXPECT_EQ(GetColorSequenceSource(), &d);
    EXPECT_EQ(ColorSequenceCount(), 192);
    EXPECT_EQ(CurrentColorEntry().m_color, 0xFF0000u);
    const int x0 = d.MarkerX();
    for (int i = 0; i < 32; ++i)
        AdvanceColorReadPosition();
    // Thirty-two steps make one full run, from red to yellow.
    EXPECT_EQ(d.ReadPos(), 32);
    EXPECT_EQ(CurrentColorEntry().m_color, 0xFFFF00u);
    EXPECT_GT(d.MarkerX(), x0);
    EXPECT_EQ(d.ToolTipText(), QStringLiteral("33"));
    // From the last entry an advance wraps round to 0 instead of stopping or running past the end.
    SetColorReadPosition(191);
    AdvanceColorReadPosition();
    EXPECT_EQ(d.ReadPos(), 0);

    // Destroying the panel must clear both globals, or the frame view and the generators would
    // keep a dangling pointer.
    m_dlg.reset();
    EXPECT_EQ(g_pDlgColor, nullptr);
    EXPECT_EQ(GetColorSequenceSource(), nullptr);
}

TEST_F(DlgColorTest, TheBackgroundPickerSetsTheBackgroundOfNewFrames)
{
    CDlgColor& d = make();
    auto* bg = d.itemAs<CColorPickerBtn>(CDlgColor::IDC_BACKGROUND);
    bg->SetColor(ColorRef(0x11, 0x22, 0x33));
    bg->click(); // what the picker does when its palette closes with a colour
    // The reverse of the start state's conversion: red 0x11 is stored last. The click must leave
    // the sequence as it was.
    EXPECT_EQ(theApp.m_bgColor, (std::array<std::uint8_t, 3>{0x33, 0x22, 0x11}));
    EXPECT_EQ(d.Count(), 192);
}

TEST_F(DlgColorTest, TheColourPickerAddsOnlyWithCtrl)
{
    CDlgColor& d = make();
    d.OnClear();
    d.OnColourPicked(ColorRef(0, 255, 0), Qt::NoModifier);
    EXPECT_EQ(d.Count(), 0);
    d.OnColourPicked(ColorRef(0, 255, 0), Qt::ControlModifier);
    ASSERT_EQ(d.Count(), 1);
    EXPECT_EQ(d.m_sequence.At(0).m_color, 0x00FF00u);
    d.CheckDlgButton(CDlgColor::IDC_BY_STEP_COUNT, true);
    d.SetDlgItemInt(CDlgColor::IDC_STEP_COUNT, 4);
    d.OnColourPicked(ColorRef(0, 0, 255), Qt::ControlModifier);
    // The first colour went into an empty sequence, which has no colour to start a gradient from,
    // so it became one entry. The second adds four steps that end exactly on the picked colour: 1
    // + 4 = 5, with blue at index 4.
    EXPECT_EQ(d.Count(), 5);
    EXPECT_EQ(d.m_sequence.At(4).m_color, 0x0000FFu);
    EXPECT_EQ(d.GetDlgItemText(CDlgColor::IDC_COUNT), QStringLiteral("5"));
}

TEST_F(DlgColorTest, ThePaletteUnderTheMouse)
{
    CDlgColor& d = make();
    d.OnClear();
    EXPECT_FALSE(d.item(CDlgColor::IDC_STRIP)->isHidden()) << "an empty sequence shows the placeholder";
    // With no entries there is no position to scale, so the marker rests at the left edge.
    EXPECT_EQ(d.MarkerX(), d.StripRect().left());

    // A click is a band of one cell: the press fixes the start and the release adds the colours.
    click(d, cellPoint(2, 3));
    ASSERT_EQ(d.Count(), 1);
    EXPECT_EQ(d.m_sequence.At(0).m_color, RgbFromColorRef(PaletteCellColour(2, 3)));
    EXPECT_TRUE(d.item(CDlgColor::IDC_STRIP)->isHidden());

    // A band from (0, 0) to (1, 2): six cells, row by row.
    d.OnClear();
    mouse(d, QEvent::MouseButtonPress, cellPoint(0, 0));
    mouse(d, QEvent::MouseMove, cellPoint(1, 1));
    mouse(d, QEvent::MouseMove, QPoint(300, 300)); // outside: the band stays where it was
    // The end cell comes from the release point, not from the last move. The moves got as far as
    // (1, 1), yet the band reaches column 2.
    mouse(d, QEvent::MouseButtonRelease, cellPoint(1, 2));
    EXPECT_EQ(colours(d), (std::vector<std::uint32_t>{
                              RgbFromColorRef(PaletteCellColour(0, 0)), RgbFromColorRef(PaletteCellColour(0, 1)),
                              RgbFromColorRef(PaletteCellColour(0, 2)), RgbFromColorRef(PaletteCellColour(1, 0)),
                              RgbFromColorRef(PaletteCellColour(1, 1)), RgbFromColorRef(PaletteCellColour(1, 2))}));
    EXPECT_EQ(d.GetDlgItemText(CDlgColor::IDC_COUNT), QStringLiteral("6"));

    // Ctrl: the start cell and a gradient to the end cell.
    d.OnClear();
    mouse(d, QEvent::MouseButtonPress, cellPoint(0, 0), Qt::ControlModifier);
    mouse(d, QEvent::MouseButtonRelease, cellPoint(0, 15), Qt::ControlModifier);
    // One start cell plus 32 steps. A channel change of 255 in steps of at most 8 needs 32 of
    // them, since 31 reach just 248.
    EXPECT_EQ(d.Count(), 33);
    EXPECT_EQ(d.m_sequence.m_entries.back().m_color, 0u);

    // Released outside the palette: nothing.
    d.OnClear();
    mouse(d, QEvent::MouseButtonPress, cellPoint(0, 0));
    // A move outside leaves the band as it was, but a release outside drops it, so a user can back
    // out of a selection.
    mouse(d, QEvent::MouseButtonRelease, QPoint(220, 50));
    EXPECT_EQ(d.Count(), 0);

    // The W rule on a grey cell; the Y rule on a yellow cell.
    d.CheckDlgButton(CDlgColor::IDC_W_RULE, true);
    click(d, cellPoint(6, 5));
    // One rule is switched off before the other goes on, so each click shows the effect of a
    // single rule.
    d.CheckDlgButton(CDlgColor::IDC_W_RULE, false);
    d.CheckDlgButton(CDlgColor::IDC_Y_RULE, true);
    click(d, cellPoint(1, 0));
    ASSERT_EQ(d.Count(), 2);
    // The grey cell has all three channels at 170. The W rule moves that shared part to white and
    // leaves nothing in m_colorWY.
    EXPECT_EQ(d.m_sequence.At(0).W(), 170);
    EXPECT_EQ(d.m_sequence.At(0).m_colorWY, 0u);
    EXPECT_EQ(d.m_sequence.At(1).Y(), 255);
}

TEST_F(DlgColorTest, StripClicksAppendTheCurrentColour)
{
    CDlgColor& d = make();
    d.OnClear();
    const QPoint inStrip = d.StripRect().center();
    d.SetColor(ColorRef(0, 0, 255));
    click(d, inStrip);
    ASSERT_EQ(d.Count(), 1);
    EXPECT_EQ(d.m_sequence.At(0).m_color, 0x0000FFu);
    EXPECT_EQ(d.m_sequence.At(0).m_colorWY, 0x0000FFu) << "without explicit 5-channel colour, the colour itself";
    d.SetColor(ColorRef(0, 0, 0));
    // With Ctrl the strip click adds a gradient from the last entry, blue, to the current colour.
    // The start is already in the sequence, so the 32 steps are added to one entry.
    click(d, inStrip, Qt::ControlModifier);
    EXPECT_EQ(d.Count(), 1 + 32);
    EXPECT_EQ(d.m_sequence.m_entries.back().m_color, 0u);
}

TEST_F(DlgColorTest, DraggingTheReadMarker)
{
    CDlgColor& d = make();
    std::vector<std::uint32_t> c;
    // Each colour equals its own index, so the drawing colour after a drag shows which entry was
    // selected.
    for (int i = 0; i < 201; ++i)
        c.push_back(std::uint32_t(i));
    setSequence(c);
    const QRect strip = d.StripRect();
    const int y = strip.top() - 3;

    // Too far from the marker: no drag.
    mouse(d, QEvent::MouseButtonPress, QPoint(d.MarkerX() + 20, y));
    EXPECT_FALSE(d.IsDraggingMarker());
    mouse(d, QEvent::MouseButtonRelease, QPoint(d.MarkerX() + 20, y));

    mouse(d, QEvent::MouseButtonPress, QPoint(d.MarkerX() + 4, y));
    ASSERT_TRUE(d.IsDraggingMarker());
    // Once a drag has begun, only the horizontal position counts; the pointer is moved 40 pixels
    // down here.
    mouse(d, QEvent::MouseMove, QPoint(strip.left() + strip.width() / 2, y + 40));
    // The position is the count times the offset, divided by the width. For a strip 400 wide, the
    // middle gives 201 * 200 / 400 = 100.
    EXPECT_EQ(d.ReadPos(), 201 * (strip.width() / 2) / strip.width());
    // Beyond the right edge the formula would give 201 or more, one past the last index, so the
    // position is clamped to 200. The move to -30 checks the clamp at 0.
    mouse(d, QEvent::MouseMove, QPoint(strip.right() + 50, y));
    EXPECT_EQ(d.ReadPos(), 200) << "the right end selects the last entry";
    EXPECT_EQ(d.GetColor(), ColorRefFromRgb(200));
    EXPECT_EQ(d.ToolTipText(), QStringLiteral("201"));
    mouse(d, QEvent::MouseMove, QPoint(-30, y));
    EXPECT_EQ(d.ReadPos(), 0);
    mouse(d, QEvent::MouseButtonRelease, QPoint(-30, y));
    EXPECT_FALSE(d.IsDraggingMarker());
    EXPECT_EQ(d.Count(), 201) << "a drag adds nothing";

    // One entry: no drag.
    setSequence({5});
    // Even a press right on the marker starts no drag, because a single entry leaves it nowhere to
    // go.
    mouse(d, QEvent::MouseButtonPress, QPoint(d.MarkerX(), y));
    EXPECT_FALSE(d.IsDraggingMarker());
    mouse(d, QEvent::MouseButtonRelease, QPoint(d.MarkerX(), y));
}

TEST_F(DlgColorTest, DeleteAndClearButtons)
{
    CDlgColor& d = make();
    d.SetColorReadPosition(10);
    // Ctrl cuts off everything behind the read position: entries 0 to 10 stay, which makes 11.
    d.OnDelete(Qt::ControlModifier);
    EXPECT_EQ(d.Count(), 11);
    d.OnDelete(Qt::ShiftModifier);
    EXPECT_EQ(d.Count(), 10);
    // The read position was on the last entry, 10. With that index gone it has to move back to 9
    // to stay inside the sequence.
    EXPECT_EQ(d.ReadPos(), 9);
    d.itemAs<QAbstractButton>(CDlgColor::IDC_DELETE)->click();
    EXPECT_EQ(d.Count(), 9);
    EXPECT_EQ(d.GetDlgItemText(CDlgColor::IDC_COUNT), QStringLiteral("9"));
    d.itemAs<QAbstractButton>(CDlgColor::IDC_CLEAR)->click();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(d.ReadPos(), 0);
    EXPECT_EQ(d.GetDlgItemText(CDlgColor::IDC_COUNT), QStringLiteral("0"));
    d.OnDelete(Qt::NoModifier); // empty: nothing
    EXPECT_EQ(d.Count(), 0);
}

TEST_F(DlgColorTest, AnAdditionPast32767EntriesIsRefusedWithAMessage)
{
    CDlgColor& d = make();
    // Seven entries below the limit of 32767, so small additions can be tried on both sides of it.
    setSequence(std::vector<std::uint32_t>(32760, 0x000001));
    d.SetColorReadPosition(100);
    d.CheckDlgButton(CDlgColor::IDC_BY_STEP_COUNT, true);
    d.SetDlgItemInt(CDlgColor::IDC_STEP_COUNT, 40000);
    d.OnColourPicked(ColorRef(255, 255, 255), Qt::ControlModifier);
    // The refusal comes before anything changes: no part of the gradient is kept and the marker
    // stays at 100.
    EXPECT_EQ(d.Count(), 32760);
    EXPECT_EQ(d.ReadPos(), 100);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].contains(QStringLiteral("32767")));

    // A band that does not fit: refused whole.
    click(d, cellPoint(0, 0));
    // The single click took the count to 32761, which leaves six places. A gradient of seven steps
    // cannot fit, and its first six must not be added either.
    d.SetDlgItemInt(CDlgColor::IDC_STEP_COUNT, 7);
    mouse(d, QEvent::MouseButtonPress, cellPoint(0, 0), Qt::ShiftModifier | Qt::ControlModifier);
    mouse(d, QEvent::MouseButtonRelease, cellPoint(6, 1), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(d.Count(), 32761);
    EXPECT_EQ(m_messages.texts().size(), 2);

    // Up to the limit is fine.
    d.SetDlgItemInt(CDlgColor::IDC_STEP_COUNT, 6);
    d.OnColourPicked(ColorRef(255, 255, 255), Qt::ControlModifier);
    // 32761 + 6 is exactly 32767. The limit itself is allowed and brings no third message.
    EXPECT_EQ(d.Count(), 32767);
    EXPECT_EQ(m_messages.texts().size(), 2);
}

TEST_F(DlgColorTest, TwoNamedSequencesSavedThroughThePanel)
{
    make();
    setSequence(kA);
    saveAs(QStringLiteral("Sunset"));
    setSequence(kB);
    saveAs(QStringLiteral("Sea"));
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();

    EXPECT_EQ(gctest::hex(clrBytes()), gctest::hex(libraryBytes({kA, kB})));
    // Names are numbered from 1, as in the list, where item 0 is the default sequence. The whole
    // text is compared, so a change to key order, quoting or check values fails here.
    EXPECT_EQ(m_folders.program().read(QStringLiteral("ColorLib.ini")),
              QByteArray("[ColorLib]\nName1=\"Sunset\"\nCheck1=1EE7BCF9\nName2=\"Sea\"\nCheck2=88792AA3\n"));
    ASSERT_EQ(combo().count(), 3);
    EXPECT_EQ(combo().itemText(1), QStringLiteral("Sunset"));
    EXPECT_EQ(combo().itemText(2), QStringLiteral("Sea"));
    EXPECT_FALSE(combo().itemIcon(2).isNull());

    // A new panel lists them; loading one replaces the sequence.
    m_dlg.reset();
    CDlgColor& again = make();
    ASSERT_EQ(combo().count(), 3);
    EXPECT_EQ(combo().itemText(1), QStringLiteral("Sunset"));
    combo().setCurrentIndex(2);
    again.LoadFromLibrary();
    EXPECT_EQ(colours(again), kB);
    EXPECT_EQ(again.ReadPos(), 0);
    // The library stores one 32-bit colour per entry and nothing for m_colorWY, so loading fills
    // that field from the colour itself.
    EXPECT_EQ(again.m_sequence.At(1).m_colorWY, kB[1]);
    EXPECT_EQ(again.GetDlgItemText(CDlgColor::IDC_COUNT), QStringLiteral("3"));
    // Item 0: the default sequence again.
    combo().setCurrentIndex(0);
    again.LoadFromLibrary();
    EXPECT_EQ(again.Count(), 192);
}

TEST_F(DlgColorTest, UnnamedSequencesAreListedByTheirCount)
{
    make();
    saveAs(QString());
    ASSERT_EQ(combo().count(), 2);
    // An empty name is accepted; the label is then built from the entry count.
    EXPECT_EQ(combo().itemText(1), QStringLiteral("192Color"));
    EXPECT_EQ(clrBytes().size(), 800 + 192 * 4);
}

TEST_F(DlgColorTest, ANameThatWouldBreakTheFileIsRefusedWithAMessage)
{
    CDlgColor& d = make();
    setSequence(kA);
    // These characters have a meaning in the names file: brackets mark a section, the equals sign
    // parts key and value, and a line break ends the line.
    for (const QString& bad : {QStringLiteral("[x"), QStringLiteral("x]"), QStringLiteral("a=b"),
                               QStringLiteral("a\nb")}) {
        SCOPED_TRACE(bad.toStdString());
        m_messages.clear();
        // Starts as true so that the test also fails if the name dialog never opens.
        bool ended = true;
        {
            gc::ScopedModalHook hook([&](gc::Dialog& dlg) {
                dlg.SetDlgItemText(CDlgColorName::IDC_NAME, bad);
                dlg.pressOk();
                ended = dlg.ended();
            });
            d.SaveToLibrary();
        }
        EXPECT_FALSE(ended) << "the name dialog stays open";
        EXPECT_EQ(m_messages.texts().size(), 1);
        EXPECT_FALSE(QFile::exists(clr()));
        EXPECT_EQ(combo().count(), 1);
    }
    // Corrected in the same dialog: saved.
    m_messages.clear();
    {
        // The first OK is refused and leaves the dialog open, so the same hook can correct the
        // name and press OK again. That accounts for the single message expected below.
        gc::ScopedModalHook hook([&](gc::Dialog& dlg) {
            dlg.SetDlgItemText(CDlgColorName::IDC_NAME, QStringLiteral("a=b"));
            dlg.pressOk();
            dlg.SetDlgItemText(CDlgColorName::IDC_NAME, QStringLiteral("ab"));
            dlg.pressOk();
        });
        d.SaveToLibrary();
    }
    EXPECT_EQ(m_messages.texts().size(), 1);
    ASSERT_EQ(combo().count(), 2);
    EXPECT_EQ(combo().itemText(1), QStringLiteral("ab"));
}

TEST_F(DlgColorTest, SavingAnEmptySequenceIsRefused)
{
    CDlgColor& d = make();
    d.OnClear();
    bool asked = false;
    // The check for an empty sequence comes before the name dialog, so this hook must not run. It
    // presses OK so that a dialog opened by mistake would go on to save and fail the file check
    // too.
    gc::ScopedModalHook hook([&](gc::Dialog& dlg) {
        asked = true;
        dlg.pressOk();
    });
    d.SaveToLibrary();
    EXPECT_FALSE(asked);
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_FALSE(QFile::exists(clr()));
    EXPECT_EQ(combo().count(), 1);
}

TEST_F(DlgColorTest, CancellingTheNameSavesNothing)
{
    CDlgColor& d = make();
    // The start sequence is not empty, so saving does get as far as the dialog and it is the
    // cancel that stops it.
    gc::ScopedModalHook hook([&](gc::Dialog& dlg) { dlg.pressCancel(); });
    d.SaveToLibrary();
    EXPECT_FALSE(QFile::exists(clr()));
    EXPECT_EQ(combo().count(), 1);
}

TEST_F(DlgColorTest, AFullLibraryRefusesFurtherSaves)
{
    // 199 entries use up every end offset in the table. With the default item the list holds 200,
    // and a further save is refused silently, before a name is asked for.
    std::vector<std::vector<std::uint32_t>> entries(199, std::vector<std::uint32_t>{0x010101});
    writeClr(libraryBytes(entries));
    CDlgColor& d = make();
    ASSERT_EQ(combo().count(), 200);
    bool asked = false;
    gc::ScopedModalHook hook([&](gc::Dialog&) { asked = true; });
    d.SaveToLibrary();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(m_messages.texts().isEmpty());
    EXPECT_EQ(clrBytes(), libraryBytes(entries));
}

TEST_F(DlgColorTest, ADamagedLibraryIsRefusedWithoutChangingThePanel)
{
    // Truncated at start: only the default item, a message, and saving leaves the file alone.
    const QByteArray truncated = libraryBytes({kA, kB}).left(812);
    writeClr(truncated);
    CDlgColor& d = make();
    EXPECT_EQ(combo().count(), 1);
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(d.Count(), 192);
    m_messages.clear();
    setSequence(kA);
    saveAs(QStringLiteral("x"));
    EXPECT_EQ(m_messages.texts().size(), 1);
    // The save must not replace a file the panel could not read, since that would destroy what can
    // still be recovered from it.
    EXPECT_EQ(clrBytes(), truncated);
    EXPECT_EQ(combo().count(), 1);
}

TEST_F(DlgColorTest, ALibraryDamagedAfterListingIsRefusedWithoutChangingThePanel)
{
    writeClr(libraryBytes({kA, kB}));
    CDlgColor& d = make();
    ASSERT_EQ(combo().count(), 3);
    // Loading kA first gives a sequence, list index and read position that differ from the start
    // state, so a fallback to the defaults would be noticed.
    combo().setCurrentIndex(1);
    d.LoadFromLibrary();
    ASSERT_EQ(colours(d), kA);
    d.SetColorReadPosition(1);

    const QByteArray truncated = libraryBytes({kA, kB}).left(812);
    writeClr(truncated);
    combo().setCurrentIndex(2);
    d.LoadFromLibrary();
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(colours(d), kA) << "the sequence stays";
    EXPECT_EQ(d.ReadPos(), 1);
    // The user had picked item 2, so the failed load has to set the selection back to 1.
    EXPECT_EQ(combo().currentIndex(), 1) << "the list shows what the sequence came from";
    EXPECT_EQ(combo().count(), 3);

    m_messages.clear();
    d.DeleteFromLibrary();
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(combo().count(), 3);
    EXPECT_EQ(clrBytes(), truncated);
}

TEST_F(DlgColorTest, AnOversizedLibraryIsRefused)
{
    {
        // The inner block closes the file before the panel opens it.
        QFile f(clr());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(libraryBytes({kA}));
        // Four bytes over the limit, one whole colour, so the length stays a multiple of four and
        // the size alone is the reason for refusal.
        ASSERT_TRUE(f.resize(qint64(colorlib::kMaxFileBytes) + 4)); // sparse
    }
    CDlgColor& d = make();
    EXPECT_EQ(combo().count(), 1);
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(d.Count(), 192);
}

TEST_F(DlgColorTest, DeletingALibraryEntry)
{
    writeClr(libraryBytes({kA, kB}));
    CDlgColor& d = make();
    d.SetColorReadPosition(7);
    combo().setCurrentIndex(1);
    d.DeleteFromLibrary();
    EXPECT_TRUE(m_messages.texts().isEmpty());
    const QByteArray b = clrBytes();
    // The file keeps its 820 bytes. The 12 bytes of kB move down to offset 800, the table now ends
    // at 812, and the last eight bytes lie outside it.
    ASSERT_EQ(b.size(), 820);
    EXPECT_EQ(b.mid(4, 8), QByteArray::fromHex("2c03000000000000")); // end[1] = 812, end[2] = 0
    EXPECT_EQ(b.mid(800, 12), QByteArray::fromHex("030201000605040009080700"));
    ASSERT_EQ(combo().count(), 2);
    // There is no names file here, so the remaining entry is labelled by its count. It moved from
    // item 2 to item 1.
    EXPECT_EQ(combo().itemText(1), QStringLiteral("3Color"));
    EXPECT_EQ(combo().currentIndex(), 0);
    EXPECT_EQ(d.Count(), 192) << "the sequence itself is unchanged";
    EXPECT_EQ(d.ReadPos(), 7);

    // Item 0 is not deleted.
    d.DeleteFromLibrary();
    EXPECT_EQ(combo().count(), 2);
    EXPECT_EQ(clrBytes(), b);
}

TEST_F(DlgColorTest, AFailedDeleteKeepsTheListItem)
{
    writeClr(libraryBytes({kA, kB}));
    // The names file cannot be written: a folder stands where it would go.
    ASSERT_TRUE(QDir(m_folders.program().path()).mkdir(QStringLiteral("ColorLib.ini")));
    CDlgColor& d = make();
    ASSERT_EQ(combo().count(), 3);
    combo().setCurrentIndex(2);
    d.DeleteFromLibrary();
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(combo().count(), 3);
    EXPECT_EQ(combo().currentIndex(), 2);
    // Colours and names must stay in step, so when the names cannot be written the colour file has
    // to hold its old bytes as well.
    EXPECT_EQ(clrBytes(), libraryBytes({kA, kB}));

    // A failed save is reported too and adds no item.
    m_messages.clear();
    saveAs(QStringLiteral("Sunset"));
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(combo().count(), 3);
    EXPECT_EQ(clrBytes(), libraryBytes({kA, kB}));
}

TEST_F(DlgColorTest, ALibraryChangedElsewhereIsListedAgainFirst)
{
    writeClr(libraryBytes({kA, kB}));
    CDlgColor& d = make();
    // The list still shows kA as item 1, but entry 1 of the file is now kB. Deleting by index
    // alone would remove the wrong sequence, so the panel reports the change and lists the file
    // again.
    writeClr(libraryBytes({kB}));
    combo().setCurrentIndex(1);
    d.DeleteFromLibrary();
    EXPECT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(clrBytes(), libraryBytes({kB})) << "nothing deleted";
    ASSERT_EQ(combo().count(), 2);
    EXPECT_EQ(combo().itemText(1), QStringLiteral("3Color"));
}
