// The effect window's editing commands as the user reaches them: through the command router
// (menus, toolbar) and the window's keys, with the undo step each records and undo taking it
// back.
#include "canvas/DlgDrawTool.h"
#include "canvas/EffectView.h"
#include "EffectWindowSession.h"
#include "canvas/shapes/Layer.h"
#include "editor/app/SharedState.h"
#include "core/controls/SetSize.h"
#include "core/model/CommandIds.h"
#include "editor/mainframe/MainFrame.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/ui/MessageService.h"
#include "platform/CommandRouter.h"
#include "platform/Restart.h"
#include "shapes/ShapeTestSupport.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// Records the commands that reach the end of the router's chain.
class LastTarget : public gc::CommandTarget {
public:
    bool OnCommand(int id) override
    {
        // Returning true marks the command as handled.
        ids.push_back(id);
        return true;
    }
    std::vector<int> ids;
};

// Each test starts with the window open on an 800 by 600 canvas, three boxes in the current layer
// and that state saved as an undo step. Expected positions are worked out from these sizes.
class EffectCommands : public canvastest::EffectWindowSession {
protected:
    void SetUp() override
    {
        StartEffectWindow(1200, 900);
        // A failed ASSERT inside StartEffectWindow only leaves that function, so it has to be
        // asked for here before view is used.
        ASSERT_FALSE(HasFatalFailure());
        // Playback then moves on when a test calls PlaybackTick, not with the time that passes.
        view->m_clockDriven = false;
        view->m_canvasWidth = 800;
        view->m_canvasHeight = 600;
        gc::CommandRouter::instance().setApp(&m_last);
        // The boxes must be in place before the step is saved, or the first undo would go back to
        // a canvas without them.
        threeBoxes();
        view->SaveUndoStep();
    }
    void MakeSets() override
    {
        // The sets are 64 by 48, and set 0 is selected; the video box tests count on both. The
        // loop fills the list up to three sets.
        ASSERT_TRUE(g_frameManager.Add(64, 48));
        while (g_pFrames->size() < 3)
            g_pFrames->push_back(std::make_unique<CFrameData>(64, 48, std::uint8_t(9), 0, 0));
        g_frameManager.Select(0);
    }
    // The current layer holds three boxes a (x 10, w 10), b (x 40, w 20), c (x 70, w 30).
    void threeBoxes()
    {
        layer().m_shapes.clear();
        // The mask and the selection are plain pointers to shapes owned by m_shapes, so they are
        // emptied together with it.
        layer().m_pMask = nullptr;
        view->m_selection.clear();
        named.clear();
        const float boxes[3][2] = {{10, 10}, {40, 20}, {70, 30}};
        for (const auto& b : boxes) {
            auto r = shapetest::Make<CRectangle>(b[0], 20, b[1], 10);
            // The pointer is taken before the move; the shape stays at the same address when the
            // layer becomes its owner.
            named.push_back(r.get());
            layer().m_shapes.push_back(std::move(r));
        }
    }
    void key(int k, Qt::KeyboardModifiers mods = {})
    {
        // The key goes to the view, and the pump afterwards lets the events that the key has
        // posted run.
        view->setFocus();
        QTest::keyClick(view, Qt::Key(k), mods);
        pump();
    }
    // The current layer is looked up on each call, since an undo can put another one in its place.
    CLayer& layer() { return *view->m_pCurLayer; }
    QByteArray canvasBytes() { return CanvasUndo::Snapshot(g_layerList, view->m_pCurLayer); }
    // The order of the letters is the order of selection, which decides the reference shape of an
    // alignment and which shape becomes the mask. Letters may only be used while the boxes from
    // threeBoxes are still alive.
    std::vector<CGraphic*> pick(const std::string& names)
    {
        std::vector<CGraphic*> s;
        for (char n : names)
            s.push_back(named[std::size_t(n - 'a')]);
        return s;
    }
    // A shape as its name ('?' for a new one) and x, a group as its children in brackets,
    // '*' for the mask.
    std::string name(const CGraphic* s)
    {
        std::string out;
        // A group returns before the mask sign is added, so a group that is the mask shows no '*'.
        // Tests that need to know compare m_pMask themselves.
        if (s->m_type == kShapeGroup) {
            out = "[";
            for (const auto& c : static_cast<const CGroup*>(s)->m_children)
                out += (out.size() > 1 ? " " : "") + name(c.get());
            return out + "]";
        }
        // The lookup compares addresses only, so pointers in named to deleted shapes are not
        // followed. A clone or a new shape is not found and becomes '?'. The x is cut to a whole
        // number: 14.5 reads as 14.
        const auto it = std::find(named.begin(), named.end(), s);
        out = it == named.end() ? "?" : std::string(1, char('a' + (it - named.begin())));
        return out + std::to_string(int(s->m_x)) + (s == layer().m_pMask ? "*" : "");
    }
    std::string list(const std::vector<CGraphic*>& shapes)
    {
        std::string out;
        for (const CGraphic* s : shapes)
            out += (out.empty() ? "" : " ") + name(s);
        return out;
    }
    // Shapes appear in the order the layer stores them, so the text also shows where a command
    // puts a new shape or a group.
    std::string shapesText()
    {
        std::vector<CGraphic*> all;
        for (const auto& s : layer().m_shapes)
            all.push_back(s.get());
        return list(all);
    }

    LastTarget m_last;
    // Not owned: index 0 is a, 1 is b and 2 is c, valid until the shape is deleted or the layer is
    // loaded again.
    std::vector<CGraphic*> named;
};

} // namespace

TEST_F(EffectCommands, EachCommandOnASmallCanvasAndItsUndo)
{
    // The first three fields set up the command: its id, the letters to select in order, and the
    // mask's letter or 0 for none. The others are the expected layer, selection, number of shapes
    // on the clipboard, and whether an undo step is recorded.
    struct Case {
        int id;
        std::string select;
        char mask;
        std::string layer, selection;
        int clipboard;
        bool step;
    };
    // Alignment follows the shape selected last, b with x 40 and width 20. Right edges meet at 60,
    // so a goes to 50 and c to 30; centres meet at 50, so a goes to 45 and c to 35. Distributing
    // leaves the outer boxes and shares the room between them: 70 - 20 - 20 = 30, a gap of 15 on
    // each side, b at 35. Centring a gives (800 - 10) / 2 = 395, and the video box (800 - 64) / 2
    // = 368.
    const Case cases[] = {
        {cmd::EffectCut, "ca", 'a', "b40", "", 2, true},
        {cmd::EffectCopy, "ca", 0, "a10 b40 c70", "c70 a10", 2, false},
        {cmd::EffectPaste, "", 0, "a10 b40 c70 ?40", "?40", 1, true},
        {cmd::EffectDelete, "b", 'b', "a10 c70", "", 0, true},
        {cmd::EffectDelete, "", 0, "a10 b40 c70", "", 0, true},
        {cmd::EffectSelectAll, "c", 0, "a10 b40 c70", "a10 b40 c70", 0, false},
        {cmd::EffectInvertSelection, "b", 0, "a10 b40 c70", "a10 c70", 0, false},
        {cmd::EffectGroup, "ca", 'c', "b40 [c70 a10]", "[c70 a10]", 0, true},
        {cmd::EffectAlignLeft, "acb", 0, "a40 b40 c40", "a40 c40 b40", 0, true},
        {cmd::EffectAlignRight, "acb", 0, "a50 b40 c30", "a50 c30 b40", 0, true},
        {cmd::EffectAlignCenter, "acb", 0, "a45 b40 c35", "a45 c35 b40", 0, true},
        {cmd::EffectAlignLeft, "a", 0, "a10 b40 c70", "a10", 0, false},
        {cmd::EffectDistributeHorz, "cab", 0, "a10 b35 c70", "c70 a10 b35", 0, true},
        {cmd::EffectCenterHorz, "a", 0, "a395 b40 c70", "a395", 0, true},
        {cmd::EffectSetMask, "ba", 0, "a10 b40* c70", "b40* a10", 0, true},
        {cmd::EffectClearMask, "", 'b', "a10 b40 c70", "", 0, true},
        {cmd::EffectAddVideo, "", 0, "a10 b40 c70 ?368", "", 0, true},
    };
    auto& router = gc::CommandRouter::instance();
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.id << " on " << t.select);
        // A cut or copy of the row before would otherwise change the clipboard count of this one.
        view->m_clipboard.clear();
        if (t.id == cmd::EffectPaste)
            view->m_clipboard.push_back(named[1]->Clone());
        // The mask is set before the step is saved, so the saved step includes it and undo must
        // bring it back too. In the rows where the mask is cut, deleted or grouped, the layer is
        // left without one.
        layer().m_pMask = t.mask ? named[std::size_t(t.mask - 'a')] : nullptr;
        view->SaveUndoStep();
        const QByteArray before = canvasBytes();
        const int step = view->UndoStep();
        // The selection is no part of the snapshot, so setting it after the save does not disturb
        // the comparison with before.
        view->m_selection = pick(t.select);
        // Rows with nothing selected may be disabled in the menu. They are dispatched all the
        // same: Delete with an empty selection changes nothing and still records a step.
        ASSERT_TRUE(router.query(t.id).enabled() || t.select.empty());
        dispatch(t.id);
        EXPECT_EQ(shapesText(), t.layer);
        EXPECT_EQ(list(view->m_selection), t.selection);
        EXPECT_EQ(view->m_clipboard.size(), std::size_t(t.clipboard));
        EXPECT_EQ(view->UndoStep(), step + (t.step ? 1 : 0));
        // A command without a step must not be undone here, as undo would go back past the state
        // saved for this row.
        if (t.step) {
            dispatch(cmd::EffectUndo);
            EXPECT_EQ(canvasBytes(), before) << "undo gives the canvas back";
        }
        // Undo has loaded new shapes from the file, so the boxes and the pointers in named are
        // made again for the next row.
        threeBoxes();
    }
}

TEST_F(EffectCommands, EnablingRules)
{
    auto& router = gc::CommandRouter::instance();
    view->m_selection.clear();
    view->m_clipboard.clear();
    // These four need something to work on: three a selection, paste a filled clipboard.
    for (int id : {cmd::EffectCut, cmd::EffectCopy, cmd::EffectDelete, cmd::EffectPaste})
        EXPECT_FALSE(router.query(id).enabled()) << id;
    // These stay enabled without a selection, the alignment and mask commands included.
    for (int id : {cmd::EffectSelectAll, cmd::EffectAlignLeft, cmd::EffectDistributeVert, cmd::EffectCenterVert,
                   cmd::EffectSetMask, cmd::EffectClearMask, cmd::EffectCanvasSize, cmd::EffectChooseMusic,
                   cmd::EffectClearMusic, cmd::EffectAddVideo, cmd::EffectInvertSelection})
        EXPECT_TRUE(router.query(id).enabled()) << id;
    view->m_selection = pick("a");
    for (int id : {cmd::EffectCut, cmd::EffectCopy, cmd::EffectDelete})
        EXPECT_TRUE(router.query(id).enabled()) << id;
    // Selecting a shape is not enough for paste; it waits for the copy below.
    EXPECT_FALSE(router.query(cmd::EffectPaste).enabled());
    dispatch(cmd::EffectCopy);
    EXPECT_TRUE(router.query(cmd::EffectPaste).enabled());
}

TEST_F(EffectCommands, VideoBoxShowsTheSelectedSetAtTwiceItsSize)
{
    dispatch(cmd::EffectAddVideo);
    ASSERT_EQ(layer().m_shapes.size(), 4u);
    const CGraphic& v = *layer().m_shapes.back();
    EXPECT_EQ(v.m_type, std::uint32_t(kShapeVideo));
    // The box has the set's size and sits in the middle of the canvas: (800 - 64) / 2 = 368 and
    // (600 - 48) / 2 = 276.
    EXPECT_EQ((std::array<float, 4>{v.m_x, v.m_y, v.m_w, v.m_h}), (std::array<float, 4>{368, 276, 64, 48}));
    // The doubled size is kept apart from the box, 2 * 64 = 128 in m_col and 2 * 48 = 96 in
    // m_lampRows.
    EXPECT_EQ((std::array<int, 4>{v.m_col, v.m_row, v.m_lampCols, v.m_lampRows}), (std::array<int, 4>{128, 0, 0, 96}));
    EXPECT_EQ(v.m_frameSet, 0);
    // The colour comes from the Tool panel, with its opacity set to full.
    EXPECT_EQ(v.m_color, canvas::OpaqueArgb(g_pDlgDrawTool->Props().colour));
    EXPECT_EQ(v.m_color >> 24, 0xFFu);
}

TEST_F(EffectCommands, CanvasSizeTakesTheCanvasRangeAndNamesItWhenRefused)
{
    // One range, 1 .. 32767, told the same way whichever end is passed; nothing is shrunk in
    // silence.
    gc::ScopedMessageResponder boxes;
    int shownWidth = 0;
    gc::Dialog::setModalHook([&](gc::Dialog& d) {
        // The width has to be read before the fields are overwritten below.
        shownWidth = d.GetDlgItemInt(CSetSize::IDC_WIDTH);
        // A refused OK leaves the dialog open, so all three values are tried in the same one, each
        // giving one message. 32768 is the first value too large. The height is valid throughout,
        // so the width alone causes the refusal.
        for (int bad : {40000, 0, 32768}) {
            d.SetDlgItemInt(CSetSize::IDC_WIDTH, bad);
            d.SetDlgItemInt(CSetSize::IDC_HEIGHT, 300);
            d.pressOk();
            EXPECT_FALSE(d.ended()) << bad;
        }
        d.SetDlgItemInt(CSetSize::IDC_WIDTH, 32767);
        d.pressOk();
    });
    const int step = view->UndoStep();
    dispatch(cmd::EffectCanvasSize);
    EXPECT_EQ(boxes.texts(), QStringList(3, QStringLiteral("The width and the height must be whole numbers from 1 to 32767.")));
    EXPECT_EQ(shownWidth, 800) << "preset with the canvas size";
    EXPECT_EQ(view->m_canvasWidth, 32767);
    EXPECT_EQ(view->m_canvasHeight, 300);
    EXPECT_EQ(view->UndoStep(), step) << "the size is no part of the canvas snapshot";
    // The new hook types a valid width and cancels; the canvas must keep 32767.
    gc::Dialog::setModalHook([](gc::Dialog& d) {
        d.SetDlgItemInt(CSetSize::IDC_WIDTH, 5);
        d.pressCancel();
    });
    dispatch(cmd::EffectCanvasSize);
    EXPECT_EQ(view->m_canvasWidth, 32767) << "cancelled";
}

TEST_F(EffectCommands, MusicChosenAndCleared)
{
    // A function takes the place of the file dialog. An empty path means that the user cancelled,
    // and then the music chosen before has to stay.
    view->m_chooseMusic = [](QWidget*) { return QStringLiteral("/music/song.mp3"); };
    dispatch(cmd::EffectChooseMusic);
    EXPECT_EQ(view->m_musicPath, QStringLiteral("/music/song.mp3"));
    view->m_chooseMusic = [](QWidget*) { return QString(); };
    dispatch(cmd::EffectChooseMusic);
    EXPECT_EQ(view->m_musicPath, QStringLiteral("/music/song.mp3")) << "cancelled";
    dispatch(cmd::EffectClearMusic);
    EXPECT_TRUE(view->m_musicPath.isEmpty());
}

TEST_F(EffectCommands, KeysAsAUserPressesThem)
{
    view->m_musicPath = QStringLiteral("/music/song.mp3");
    // With b selected, a Ctrl+Delete mistaken for plain Delete would show in the layer's text.
    view->m_selection = pick("b");
    int step = view->UndoStep();
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(view->m_musicPath.isEmpty()) << "Ctrl+Delete: no music";
    EXPECT_EQ(shapesText(), "a10 b40 c70");

    key(Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(list(view->m_selection), "a10 c70") << "Shift+A inverts";

    // Arrows move the selection, Shift by 5, Ctrl drags the bottom-right grip; no step.
    key(Qt::Key_Left);
    key(Qt::Key_Right, Qt::ShiftModifier);
    // One press moves by 0.5 and with Shift by 5: 10 - 0.5 + 5 = 14.5. b is not selected and
    // stays.
    EXPECT_EQ(named[0]->m_x, 14.5f);
    EXPECT_EQ(named[2]->m_x, 74.5f);
    EXPECT_EQ(named[1]->m_x, 40.0f);
    // Dragging the bottom grip makes the boxes 0.5 taller and leaves their top at 20.
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(named[0]->m_h, 10.5f);
    EXPECT_EQ(named[0]->m_y, 20.0f);
    EXPECT_EQ(view->UndoStep(), step);

    // The moves above recorded nothing, so this deletion is one step after the number read at the
    // start. From here on b is the only shape.
    key(Qt::Key_Delete);
    EXPECT_EQ(shapesText(), "b40") << "Delete deletes the selection";
    EXPECT_EQ(view->UndoStep(), step + 1);

    // The keyboard's cut does not wait for the menu's enabling: with nothing selected it
    // still empties the clipboard, as a step.
    view->m_selection.clear();
    dispatch(cmd::EffectSelectAll);
    key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(view->m_clipboard.size(), 1u);
    // The clipboard holds b while nothing is selected, so the cut below can be seen to replace it
    // with nothing.
    view->m_selection.clear();
    ASSERT_FALSE(gc::CommandRouter::instance().query(cmd::EffectCut).enabled());
    step = view->UndoStep();
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(view->m_clipboard.empty());
    EXPECT_EQ(view->UndoStep(), step + 1);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shapesText(), "b40") << "nothing to paste";

    // The dialogs' keys post their commands, which open the interval, rotate-and-zoom and meta
    // list dialogs. A posted command keeps to the menu's enabling: the interval dialog wants a
    // selection.
    {
        // Cancelling in the hook closes each dialog at once and lets the next key be handled; the
        // ids are kept in the order of opening.
        std::vector<int> opened;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            opened.push_back(d.templateId());
            d.pressCancel();
        });
        ASSERT_TRUE(view->m_selection.empty());
        key(Qt::Key_C);
        EXPECT_TRUE(opened.empty()) << "C with nothing selected";
        // C needs this selection, so the first id in the list shows that it now opens its dialog.
        view->m_selection = {layer().m_shapes[0].get()};
        key(Qt::Key_C);
        key(Qt::Key_E);
        key(Qt::Key_L);
        // The commands are posted and not run inside the key press, so several rounds of events
        // give them time to arrive.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        EXPECT_EQ(opened, (std::vector<int>{226, 179, 181}));
    }

    // Ctrl+minus zooms out in place; minus about the pointer (the offsets move).
    view->m_zoom = 2;
    // Offsets other than 0 make any shift visible, which a zoom about the pointer would cause.
    view->m_offsetX = 7;
    view->m_offsetY = 9;
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(view->m_zoom, 2.0f);
    EXPECT_EQ(view->m_offsetX, 7.0f);
    EXPECT_EQ(view->m_offsetY, 9.0f);
    const float zoom = view->m_zoom;
    key(Qt::Key_Equal);
    EXPECT_GT(view->m_zoom, zoom) << "the main keyboard's plus";

    // In map-grid mode the arrows scroll the grid and move no shape.
    view->m_selection = {layer().m_shapes[0].get()};
    dispatch(cmd::EffectMapGrid);
    ASSERT_TRUE(view->InMapGrid());
    // Read after the switch to the grid, because changing the mode may set the offsets itself.
    const float ox = view->m_offsetX;
    key(Qt::Key_Left);
    EXPECT_NE(view->m_offsetX, ox);
    EXPECT_EQ(layer().m_shapes[0]->m_x, 40.0f);
}

// A playback tick or a repaint follows the edits, so a drawing that still held a deleted group,
// mask or shape would use it right away.
TEST_F(EffectCommands, EditingWhilePlayingFreesNothingADrawingUses)
{
    view->m_selection = pick("ab");
    dispatch(cmd::EffectGroup);
    // Grouping leaves the new group as the selection, so this makes the group itself the mask.
    // Ungrouping then removes the very object the mask points to, and the pointer has to be
    // cleared.
    layer().m_pMask = view->m_selection[0];
    dispatch(cmd::EffectPlay);
    ASSERT_NE(view->m_playing, 0);
    view->PlaybackTick();
    dispatch(cmd::EffectUngroup);
    EXPECT_EQ(layer().m_pMask, nullptr);
    view->PlaybackTick();
    // Cut empties the layer; paste adds the shapes again and selects them, so the delete after it
    // takes them all away and the layer ends empty.
    dispatch(cmd::EffectSelectAll);
    dispatch(cmd::EffectCut);
    view->PlaybackTick();
    dispatch(cmd::EffectPaste);
    dispatch(cmd::EffectDelete);
    view->PlaybackTick();
    // repaint draws at once, while an update would wait for the event loop.
    view->repaint();
    EXPECT_TRUE(layer().m_shapes.empty());
    dispatch(cmd::EffectStop);
}

TEST_F(EffectCommands, UngroupingTheMaskGroupLeavesNoMaskAndUndoBringsItBack)
{
    view->m_selection = pick("ab");
    dispatch(cmd::EffectGroup);
    // The group is put behind the shapes that are left, so it is shape 1 of the layer and c is
    // shape 0.
    ASSERT_EQ(shapesText(), "c70 [a10 b40]");
    dispatch(cmd::EffectSetMask);
    ASSERT_EQ(layer().m_pMask, layer().m_shapes[1].get());
    // Taken after the mask is set, so equal bytes after the undo include the mask.
    const QByteArray before = canvasBytes();
    const int step = view->UndoStep();
    dispatch(cmd::EffectUngroup);
    EXPECT_EQ(shapesText(), "c70 a10 b40");
    EXPECT_EQ(layer().m_pMask, nullptr);
    EXPECT_EQ(list(view->m_selection), "a10 b40");
    // Drawing once without the group would show a mask pointer left behind.
    view->repaint();
    EXPECT_EQ(view->UndoStep(), step + 1);
    dispatch(cmd::EffectUndo);
    EXPECT_EQ(canvasBytes(), before);
    // Undo has built new shapes, so the mask is compared with the layer's present shape 1 and not
    // with a pointer kept from before.
    ASSERT_EQ(layer().m_shapes.size(), 2u);
    EXPECT_EQ(layer().m_pMask, layer().m_shapes[1].get()) << "the group is the mask again";
}

TEST_F(EffectCommands, EveryCommandOfTheWindowIsOnItsMenus)
{
    // The window's menu bar as the user sees it: every command id it carries, and its actions.
    std::map<int, QAction*> items;
    // A std::function is used because the walk calls itself for submenus. Actions without a
    // command, such as separators, have a negative id and are left out; of two actions with the
    // same id the first is kept.
    const std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->menu())
                walk(a->menu()->actions());
            else if (const int id = gc::CommandRouter::boundId(a); id >= 0)
                items.emplace(id, a);
        }
    };
    walk(m_frame->menuBar()->actions());
    for (int id : {cmd::EffectCanvasSize, cmd::EffectUndo, cmd::EffectRedo, cmd::EffectExportPlayer, cmd::EffectCut,
                   cmd::EffectCopy, cmd::EffectPaste, cmd::EffectDelete, cmd::EffectSelectAll,
                   cmd::EffectInvertSelection, cmd::EffectGroup, cmd::EffectUngroup, cmd::EffectMapGrid,
                   cmd::EffectEddyAndZoom, cmd::EffectCenterCanvas, cmd::EffectPlay, cmd::EffectStop,
                   cmd::EffectPlacement, cmd::EffectAlignLeft, cmd::EffectAlignRight, cmd::EffectAlignTop,
                   cmd::EffectAlignBottom, cmd::EffectAlignMiddle, cmd::EffectAlignCenter, cmd::EffectDistributeHorz,
                   cmd::EffectDistributeVert, cmd::EffectCenterHorz, cmd::EffectCenterVert, cmd::EffectMetaList,
                   cmd::EffectShapeProperties, cmd::EffectIntervalCancel, cmd::EffectSetMask, cmd::EffectClearMask,
                   cmd::EffectChooseMusic, cmd::EffectClearMusic, cmd::EffectAddVideo})
        EXPECT_TRUE(items.count(id)) << id;

    // The shape dialogs open from their items.
    std::vector<int> opened;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        opened.push_back(d.templateId());
        d.pressCancel();
    });
    // The interval dialog's item is enabled only with a selection.
    view->m_selection = pick("a");
    // A missing item has already been reported above; the test on count keeps a null action from
    // being used.
    for (int id : {cmd::EffectEddyAndZoom, cmd::EffectIntervalCancel})
        if (items.count(id)) {
            // As the menu does when it opens.
            gc::CommandRouter::instance().updateActions({items[id]});
            // Triggering a disabled action does nothing, which is why its state is refreshed
            // first.
            items[id]->trigger();
        }
    pump();
    // The ids follow the order of the loop: rotate and zoom, then the interval.
    EXPECT_EQ(opened, (std::vector<int>{179, 226}));
}
