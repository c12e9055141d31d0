// The Design panel (offscreen): its categories, item lists and shared controls, the item
// dispatch by click and by the frame view's digit keys, the undo step and the frame bar
// through the frame view, and the selection the frame view holds.
#include "GeneratorTestSupport.h"

#include "core/frameview/GlowcastView.h"
#include "core/model/LangTexts.h"
#include "editor/app/SharedState.h"
#include "generators/DlgDesign.h"
#include "generators/effects/DlgVShape.h"
#include "generators/effects/ToyBrickPanel.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"
#include "platform/CommandRouter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardItemModel>

using namespace gentest;

namespace {

// Stands in for the window around the frame view and keeps what the view reports. The frame
// numbers are those shown to the user, counted from 1, so frame index 6 arrives as 7.
struct RecordingViewHost : IFrameViewHost {
    std::vector<int> numbers;
    int counts = 0;
    QStringList messages; // the status bar's message pane
    void SetFrameNumber(int n) override { numbers.push_back(n); }
    void UpdateFrameCount() override { ++counts; }
    void SetStatusText(int pane, const QString& text) override
    {
        // The view may write to other panes as well; these are ignored so that tests can compare
        // the whole message list.
        if (pane == 0)
            messages << text;
    }
};

// This QByteArray constructor copies the bytes, so the result stays valid after the frame has been
// deleted.
QByteArray bytesOf(const CFrameData& f)
{
    return QByteArray(reinterpret_cast<const char*>(f.Body()), qsizetype(f.BodyBytes()));
}

// Each test gets a view, a panel, four colour entries and three patterned frames. Much of this
// hangs on globals, so SetUp clears them before building anything, and TearDown takes the widgets
// down before it clears them again. Tests compare frames with pat() for the old picture and
// entryPx() for the colours a generator put in.
class DesignPanel : public ::testing::Test {
protected:
    static constexpr int W = 16;
    static constexpr int H = 8;

    void SetUp() override
    {
        ResetSharedState();
        gc::CommandRouter::instance().reset();
        gc::MemoryProbe::setOverride(0);
        // Four entries are few enough for a short run to wrap: the fifth frame made uses entry 0
        // again.
        for (int i = 0; i < 4; ++i)
            seq.m_entries.push_back(entry(i));
        SetColorSequenceSource(&seq);
        // The frames are made before the view exists, which is why freshSet tests the view pointer
        // before clearing its undo history.
        freshSet();
        view = std::make_unique<CGlowcastView>();
        view->SetHost(&viewHost);
        view->resize(418, 318);
        panel = std::make_unique<CDlgDesign>(nullptr);
        // The global only points at the panel; the fixture's unique_ptr owns it.
        g_pDlgDesign = panel.get();
    }
    void TearDown() override
    {
        // The widgets go in the reverse order of their creation, while the frames and the other
        // shared state still exist.
        panel.reset();
        view.reset();
        gc::CommandRouter::instance().reset();
        ResetSharedState();
        gc::MemoryProbe::clearOverride();
    }
    // A new set of 3 frames with the pattern, current frame 1, read position 0.
    void freshSet()
    {
        // The old frames are deleted here, so a frame pointer or reference taken before this call
        // must not be used after it. Compare by snapshot instead.
        g_frameManager.Delete(-1);
        ASSERT_TRUE(g_frameManager.Add(W, H));
        // Tops the list up to three frames, whatever number Add has made.
        while (g_pFrames->size() < 3)
            g_pFrames->push_back(std::make_unique<CFrameData>(W, H, nullptr));
        for (int i = 0; i < 3; ++i)
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    setPx(*g_pFrames->at(i), x, y, pat(x, y, i));
        // The 5-channel list is made from these frames when W/Y mode needs it.
        if (g_pFramesWY)
            g_pFramesWY->clear();
        // The current frame is the middle one, so a run has to insert its frames before frame 2,
        // and tests can see that frame move back.
        g_curFrame = 1;
        seq.m_readPos = 0;
        // Without this the undo steps of an earlier run in the same test would be counted with
        // those of the next.
        if (view)
            view->ClearUndo();
    }
    // The handler is called directly because setCurrentIndex emits no change signal for the index
    // already shown, and choosing the same category again must be testable too.
    void showCategory(int c)
    {
        panel->itemAs<QComboBox>(CDlgDesign::IDC_CATEGORY)->setCurrentIndex(c);
        panel->OnSelChangeCategory();
    }
    QListWidget* items() const { return panel->itemAs<QListWidget>(CDlgDesign::IDC_ITEMS); }
    // Covers the 3-channel list only. The 5-channel frames in g_pFramesWY are not part of the
    // comparison.
    std::vector<QByteArray> snapshot() const
    {
        std::vector<QByteArray> v;
        for (int i = 0; i < g_pFrames->size(); ++i)
            v.push_back(bytesOf(*g_pFrames->at(i)));
        return v;
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, k, mods);
        // sendEvent delivers the key before it returns and hands it straight to the view, so the
        // test needs neither keyboard focus nor an event loop.
        QApplication::sendEvent(view.get(), &e);
    }

    // Members are destroyed from last to first, so the sequence and the host, which are used
    // through pointers, outlive the view and the panel.
    ColorSequence seq;
    RecordingViewHost viewHost;
    std::unique_ptr<CGlowcastView> view;
    std::unique_ptr<CDlgDesign> panel;
};

} // namespace

TEST_F(DesignPanel, StartsOnMovingWithTheSharedControlsSet)
{
    auto* category = panel->itemAs<QComboBox>(CDlgDesign::IDC_CATEGORY);
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->count(), 13);
    EXPECT_EQ(category->itemText(0), g_langTexts.m_categories[0]);
    EXPECT_EQ(category->currentIndex(), 0);
    EXPECT_EQ(panel->m_category, 0);
    EXPECT_EQ(panel->GetDlgItemInt(CDlgDesign::IDC_COUNT), 100);
    EXPECT_EQ(panel->GetDlgItemInt(CDlgDesign::IDC_STEP), 1);
    EXPECT_FALSE(panel->IsDlgButtonChecked(CDlgDesign::IDC_WRAP));
    auto* direction = panel->itemAs<QComboBox>(CDlgDesign::IDC_DIRECTION);
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(direction->count(), 11);
    EXPECT_EQ(direction->currentText(), QStringLiteral("Not"));
    EXPECT_EQ(panel->GetDlgItemText(CDlgDesign::IDC_COUNT_LABEL), QStringLiteral("Make Frame Num:"));
    // The digit in brackets is the item's key in the frame view. The tenth item takes 0, since 1
    // to 9 are used up.
    ASSERT_EQ(items()->count(), 10);
    EXPECT_EQ(items()->item(0)->text(), QStringLiteral("Left(1)"));
    EXPECT_EQ(items()->item(9)->text(), QStringLiteral("Inter-port(0)"));
}

TEST_F(DesignPanel, EveryCategoryListsItsItems)
{
    const int counts[13] = {10, 6, 2, 6, 4, 6, 3, 2, 4, 4, 4, 4, 4};
    for (int c = 0; c < 13; ++c) {
        showCategory(c);
        ASSERT_EQ(items()->count(), counts[c]) << c;
        for (int i = 0; i < items()->count(); ++i)
            EXPECT_FALSE(items()->item(i)->icon().isNull()) << c << " " << i;
    }
    showCategory(1);
    EXPECT_EQ(items()->item(3)->text(), QStringLiteral("Vertical colse(4)"));
    showCategory(2);
    EXPECT_EQ(items()->item(1)->text(), QStringLiteral("Vertical(2)"));
    showCategory(8);
    EXPECT_EQ(items()->item(3)->text(), QStringLiteral("Down(4)"));
    showCategory(12);
    EXPECT_EQ(items()->item(3)->text(), QStringLiteral("Random(4)"));
}

TEST_F(DesignPanel, EnablingAndLabelsFollowTheCategory)
{
    // The flags say which shared controls are enabled. Wrap is for categories 0 to 3 and the step
    // for 0 and 1 only; the direction serves 5, 6, 9, 10 and 12; the count is off for 7, 8 and 11.
    struct Row {
        int c;
        bool wrap, dir, count, step;
    };
    const Row table[] = {{0, true, false, true, true},   {1, true, false, true, true},   {2, true, false, true, false},
                         {3, true, false, true, false},  {4, false, false, true, false}, {5, false, true, true, false},
                         {6, false, true, true, false},  {7, false, false, false, false}, {8, false, false, false, false},
                         {9, false, true, true, false},  {10, false, true, true, false}, {11, false, false, false, false},
                         {12, false, true, true, false}};
    for (const Row& r : table) {
        showCategory(r.c);
        SCOPED_TRACE(r.c);
        EXPECT_EQ(panel->item(CDlgDesign::IDC_WRAP)->isEnabled(), r.wrap);
        EXPECT_EQ(panel->item(CDlgDesign::IDC_DIRECTION)->isEnabled(), r.dir);
        EXPECT_EQ(panel->item(CDlgDesign::IDC_COUNT)->isEnabled(), r.count);
        EXPECT_EQ(panel->item(CDlgDesign::IDC_STEP)->isEnabled(), r.step);
    }
    showCategory(6);
    EXPECT_EQ(panel->GetDlgItemText(CDlgDesign::IDC_COUNT_LABEL), QStringLiteral("Filter Number:"));
    // The typed 40 shows that entering category 10 sets the count to 3. Going back to category 0
    // changes the label but keeps the 3; the starting value of 100 does not return.
    panel->SetDlgItemInt(CDlgDesign::IDC_COUNT, 40);
    showCategory(10);
    EXPECT_EQ(panel->GetDlgItemText(CDlgDesign::IDC_COUNT_LABEL), QStringLiteral("Block Number:"));
    EXPECT_EQ(panel->GetDlgItemInt(CDlgDesign::IDC_COUNT), 3);
    showCategory(0);
    EXPECT_EQ(panel->GetDlgItemText(CDlgDesign::IDC_COUNT_LABEL), QStringLiteral("Make Frame Num:"));
    EXPECT_EQ(panel->GetDlgItemInt(CDlgDesign::IDC_COUNT), 3);

    // A change of category clears wrap; choosing the shown category again keeps it and
    // rebuilds the list.
    panel->CheckDlgButton(CDlgDesign::IDC_WRAP, true);
    items()->setCurrentRow(4);
    showCategory(0);
    EXPECT_TRUE(panel->IsDlgButtonChecked(CDlgDesign::IDC_WRAP));
    EXPECT_EQ(items()->count(), 10);
    // Row 4 was selected before, so the lost selection is the sign that the list was filled again
    // even though the category stayed the same.
    EXPECT_EQ(items()->currentRow(), -1);
    showCategory(1);
    EXPECT_FALSE(panel->IsDlgButtonChecked(CDlgDesign::IDC_WRAP));
}

TEST_F(DesignPanel, AClickRunsTheGeneratorWithOneUndoStepAndTheFrameNumber)
{
    panel->SetDlgItemInt(CDlgDesign::IDC_COUNT, 5);
    // The pointer shows that inserting frames moves the user's frame object, from index 2 to 2 + 5
    // = 7, and that undo brings the same object back, not a copy.
    const CFrameData* userFrame = g_pFrames->at(2);
    panel->OnClickItem(0);
    ASSERT_EQ(g_pFrames->size(), 8);
    // The last frame made becomes the current one: 1 + 5 = 6.
    EXPECT_EQ(g_curFrame, 6);
    EXPECT_EQ(g_pFrames->at(7), userFrame);
    ASSERT_FALSE(viewHost.numbers.empty());
    EXPECT_EQ(viewHost.numbers.back(), 7);
    EXPECT_GE(viewHost.counts, 1);
    EXPECT_EQ(px(*g_pFrames->at(2), 15, 0), entryPx(0));
    EXPECT_EQ(px(*g_pFrames->at(6), 15, 0), entryPx(0)) << "entries 0..3, then 0 again";
    // Five frames take five entries from a sequence of four, so the position wraps to 5 - 4 = 1.
    EXPECT_EQ(seq.m_readPos, 1);
    // The five inserted frames form a single undo step, so one undo has to take all of them away.
    EXPECT_EQ(view->History().UndoCount(), 1);
    view->OnEditUndo();
    EXPECT_EQ(g_pFrames->size(), 3);
    EXPECT_EQ(g_pFrames->at(2), userFrame);
    EXPECT_FALSE(view->CanUndo());

    // No selection in the list: the list's click handler passes -1.
    panel->OnClickItem(-1);
    EXPECT_EQ(g_pFrames->size(), 3);
}

TEST_F(DesignPanel, TheDigitKeysOfTheFrameViewRunTheSameItemsAsClicks)
{
    panel->SetDlgItemInt(CDlgDesign::IDC_COUNT, 4);
    panel->CheckDlgButton(CDlgDesign::IDC_WRAP, false);
    // Digit n stands for item n - 1, and 0 for item 9.
    struct Row {
        int category;
        int key;
        int item;
    };
    const Row table[] = {{0, Qt::Key_1, 0}, {0, Qt::Key_8, 7}, {1, Qt::Key_5, 4}, {1, Qt::Key_2, 1},
                         {2, Qt::Key_2, 1}, {0, Qt::Key_0, 9}, {3, Qt::Key_1, 0}, {3, Qt::Key_6, 5},
                         {4, Qt::Key_3, 2}, {5, Qt::Key_6, 5}, {5, Qt::Key_4, 3}, {8, Qt::Key_2, 1},
                         {10, Qt::Key_4, 3}, {11, Qt::Key_3, 2}, {11, Qt::Key_1, 0}};
    for (const Row& r : table) {
        SCOPED_TRACE(testing::Message() << "category " << r.category << " key " << (r.key - Qt::Key_0));
        showCategory(r.category);
        // Both runs must start from the same frames, current frame and read position; otherwise
        // the click and the key could not be compared.
        freshSet();
        panel->OnClickItem(r.item);
        const std::vector<QByteArray> byClick = snapshot();
        const int posByClick = seq.m_readPos;
        const int curByClick = g_curFrame;

        freshSet();
        // Selects a row that most of the keys do not name, so that a key handler moving the list
        // selection would be noticed.
        items()->setCurrentRow(0);
        key(r.key);
        EXPECT_EQ(snapshot(), byClick);
        EXPECT_EQ(seq.m_readPos, posByClick);
        EXPECT_EQ(g_curFrame, curByClick);
        EXPECT_EQ(view->History().UndoCount(), 1);
        EXPECT_EQ(items()->currentRow(), 0) << "the list selection stays";
    }
    // Keypad digits run nothing.
    freshSet();
    showCategory(0);
    key(Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(g_pFrames->size(), 3);
    // Digit keys naming items a category does not have do nothing. "Other" opens its
    // dialogs (cancelled here, so they make nothing): "5" (item 4) and "4" (item 3) both open
    // the random blocks, "1" the particles.
    showCategory(2);
    key(Qt::Key_3);
    std::vector<int> opened;
    {
        // The hook answers each modal dialog in place of a user; without it the call would wait
        // for input. It is limited to this block, so it no longer acts once the keys have been
        // sent.
        const gc::ScopedModalHook hook([&](gc::Dialog& d) {
            opened.push_back(d.templateId());
            d.pressCancel();
        });
        showCategory(12);
        key(Qt::Key_5);
        key(Qt::Key_1);
        key(Qt::Key_4);
    }
    // The order follows the keys 5, 1, 4, so the list also shows that each key opened exactly one
    // dialog.
    EXPECT_EQ(opened, (std::vector<int>{233, 152, 233}));
    EXPECT_EQ(g_pFrames->size(), 3);
    EXPECT_FALSE(view->CanUndo());
}

TEST_F(DesignPanel, AStepTheFrameCannotTakeIsShownAs1)
{
    panel->SetDlgItemInt(CDlgDesign::IDC_COUNT, 1);
    // The frame is 16 columns wide, so a step of 16 would move the picture out entirely. The run
    // puts 1 into the field, while a step of 3 fits and stays as typed.
    panel->SetDlgItemInt(CDlgDesign::IDC_STEP, 16);
    panel->OnClickItem(0);
    EXPECT_EQ(panel->GetDlgItemInt(CDlgDesign::IDC_STEP), 1);
    panel->SetDlgItemInt(CDlgDesign::IDC_STEP, 3);
    panel->OnClickItem(0);
    EXPECT_EQ(panel->GetDlgItemInt(CDlgDesign::IDC_STEP), 3);
}

TEST_F(DesignPanel, TheFrameViewSelectionLimitsTheRunWhileBlockModeIsOn)
{
    panel->SetDlgItemInt(CDlgDesign::IDC_COUNT, 1);
    // The rectangle is left, top, right, bottom, with right and bottom outside it. The view counts
    // rows from the top and the frame stores them from the bottom, so view rows 0 and 1 are stored
    // rows 7 and 6.
    view->m_selection = CellRect{0, 0, 4, 2}; // top two rows, columns 0..3: stored rows 6, 7
    view->m_blockMode = 0;
    panel->OnClickItem(2); // Up, whole frame
    // Column 10 lies outside the selection, so its new colour shows that the selection is ignored
    // while block mode is off.
    EXPECT_EQ(px(*g_pFrames->at(2), 10, 0), entryPx(0));

    freshSet();
    view->m_blockMode = 1;
    panel->OnClickItem(2);
    const CFrameData& f = *g_pFrames->at(2);
    // Moving up inside the block puts the new colour into its lower row, 6, and the old row 6 of
    // frame 1 into row 7. Cells outside the block, such as column 4 or row 5, are black in the new
    // frame and not copied from the old one.
    EXPECT_EQ(px(f, 0, 6), entryPx(0));
    EXPECT_EQ(px(f, 3, 7), pat(3, 6, 1));
    EXPECT_EQ(px(f, 4, 6), (Px3{0, 0, 0}));
    EXPECT_EQ(px(f, 0, 5), (Px3{0, 0, 0}));

    // An empty selection (as switching block mode on leaves it) makes nothing.
    freshSet();
    // Left equals right, so the rectangle has no columns although it spans all eight rows.
    view->m_selection = CellRect{5, 0, 5, 8};
    panel->OnClickItem(2);
    EXPECT_EQ(g_pFrames->size(), 3);
    EXPECT_FALSE(view->CanUndo());
}

TEST_F(DesignPanel, InWYModeTheTwinFollowsInTheSameUndoStep)
{
    theApp.m_useW = 1;
    panel->SetDlgItemInt(CDlgDesign::IDC_COUNT, 3);
    for (int c : {0, 1, 2}) {
        SCOPED_TRACE(c);
        // Also empties the 5-channel list, so each category has to build it again from the new
        // frames before adding to it.
        freshSet();
        showCategory(c);
        panel->OnClickItem(1);
        ASSERT_EQ(g_pFrames->size(), 6);
        ASSERT_NE(g_pFramesWY, nullptr);
        ASSERT_EQ(g_pFramesWY->size(), 6);
        for (int f = 0; f < 6; ++f)
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const Px5 p = px5(*g_pFramesWY->at(f), x, y);
                    // Only the first three of the five channels are compared; W and Y, the last
                    // two, are not checked here.
                    ASSERT_EQ((Px3{p[0], p[1], p[2]}), px(*g_pFrames->at(f), x, y)) << f << " " << x << " " << y;
                }
        // Three frames use three entries: the 5-channel frames take the same colours and must not
        // advance the position a second time.
        EXPECT_EQ(seq.m_readPos, 3);
        EXPECT_EQ(view->History().UndoCount(), 1);
        view->OnEditUndo();
        EXPECT_EQ(g_pFrames->size(), 3);
        // Both lists have to shrink together, or frame indexes would no longer match between them.
        EXPECT_EQ(g_pFramesWY->size(), 3);
    }
}

TEST_F(DesignPanel, AnEmptySequenceMakesNothing)
{
    seq.m_entries.clear();
    panel->SetDlgItemInt(CDlgDesign::IDC_COUNT, 5);
    panel->OnClickItem(0);
    EXPECT_EQ(g_pFrames->size(), 3);
    EXPECT_FALSE(view->CanUndo());
    // A run that makes nothing must leave the frame bar alone, so the host gets no number.
    EXPECT_TRUE(viewHost.numbers.empty());
    // The status bar says why.
    EXPECT_EQ(viewHost.messages, QStringList{QStringLiteral("No frame was made: the colour sequence is empty.")});
}

TEST_F(DesignPanel, CategoriesNotBuiltCannotBeChosenAndTheirItemsDoNothing)
{
    auto* category = panel->itemAs<QComboBox>(CDlgDesign::IDC_CATEGORY);
    // The combo's own default model is a QStandardItemModel, whose items can be enabled one by
    // one; a different model would make the cast return null.
    auto* model = qobject_cast<QStandardItemModel*>(category->model());
    ASSERT_NE(model, nullptr);
    panel->SetDlgItemInt(CDlgDesign::IDC_COUNT, 2);
    for (int c = 0; c < design::kCategoryCount; ++c) {
        SCOPED_TRACE(c);
        const bool built = design::InfoOf(c).built;
        // The combo offers only the categories built.
        EXPECT_EQ(model->item(c)->isEnabled(), built);
        // Shown all the same (as the table lists them), the items are greyed and do nothing.
        showCategory(c);
        ASSERT_GT(items()->count(), 0);
        for (int i = 0; i < items()->count(); ++i)
            EXPECT_EQ(bool(items()->item(i)->flags() & Qt::ItemIsEnabled), built) << i;
        freshSet();
        // The picture and text panel starts with no files: it says so and makes nothing; the
        // dialogs of "Other" are cancelled here.
        gc::ScopedMessageResponder answers;
        const gc::ScopedModalHook cancel([](gc::Dialog& d) { d.pressCancel(); });
        panel->OnClickItem(0);
        // These two categories are built but make no frames here, one for lack of files and the
        // other because its dialog is cancelled; the expected count stays at 3 for them.
        const bool makes = built && c != design::PictureAndText && c != design::Other;
        if (makes)
            EXPECT_GT(g_pFrames->size(), 3);
        else
            EXPECT_EQ(g_pFrames->size(), 3);
    }
    // Every category of the table is built by now.
    for (int c = 0; c < design::kCategoryCount; ++c)
        EXPECT_TRUE(design::InfoOf(c).built) << c;
    // The keys of the combo step over them: from the last category built, Down stays there.
    int lastBuilt = 0;
    for (int c = 0; c < design::kCategoryCount; ++c)
        if (design::InfoOf(c).built)
            lastBuilt = c;
    category->setCurrentIndex(lastBuilt);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // From the last category that can be chosen, the Down key finds no enabled entry further on,
    // so the index must not change.
    QApplication::sendEvent(category, &down);
    EXPECT_EQ(category->currentIndex(), lastBuilt);
}

TEST_F(DesignPanel, TheToyBricksAndVShapePanelsComeWithTheirCategories)
{
    // The two panels are created when their category is first shown, so code that uses these
    // pointers has to allow for null before that.
    EXPECT_EQ(panel->m_pToyBrick, nullptr);
    EXPECT_EQ(panel->m_pVShape, nullptr);
    showCategory(design::ToyBricks);
    ASSERT_NE(panel->m_pToyBrick, nullptr);
    // The design panel is never shown in these tests, so isVisible() would be false throughout.
    // isVisibleTo tells whether the child would appear if its parent did.
    EXPECT_TRUE(panel->m_pToyBrick->isVisibleTo(panel.get()));
    const design::ToyBrickParams p = panel->m_pToyBrick->Params();
    EXPECT_EQ(p.width, 2);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.lanes, 3);
    EXPECT_EQ(p.interval, 5);
    EXPECT_EQ(p.stackFrom, 8);
    EXPECT_EQ(p.rebound, 0);
    EXPECT_EQ(p.direction, 0);
    EXPECT_EQ(panel->m_pToyBrick->GetDlgItemText(CToyBrick::IDC_DIRECTION), QStringLiteral("Not"));
    showCategory(design::VShape);
    EXPECT_FALSE(panel->m_pToyBrick->isVisibleTo(panel.get()));
    ASSERT_NE(panel->m_pVShape, nullptr);
    EXPECT_TRUE(panel->m_pVShape->isVisibleTo(panel.get()));
    EXPECT_EQ(panel->m_pVShape->GetDlgItemInt(CDlgVShape::IDC_PASSES), 1);
    EXPECT_EQ(panel->m_pVShape->GetDlgItemInt(CDlgVShape::IDC_SLOPE), 1);
    EXPECT_TRUE(panel->m_pVShape->IsDlgButtonChecked(CDlgVShape::IDC_CROSS));
    // Back to Toy bricks: the same panel again, the V-shape panel hidden.
    CToyBrick* first = panel->m_pToyBrick;
    showCategory(design::ToyBricks);
    // The panel is hidden and reused, not rebuilt, so values typed into it survive a change of
    // category.
    EXPECT_EQ(panel->m_pToyBrick, first);
    EXPECT_FALSE(panel->m_pVShape->isVisibleTo(panel.get()));
    // The panel's values reach the generator: wider bricks make fewer frames.
    freshSet();
    panel->OnClickItem(0);
    // Counts the frames at the starting brick width of 2, to be compared with a width of 4 from an
    // identical frame set.
    const int narrow = g_pFrames->size();
    freshSet();
    panel->m_pToyBrick->SetDlgItemInt(CToyBrick::IDC_WIDTH, 4);
    panel->OnClickItem(0);
    EXPECT_LT(g_pFrames->size(), narrow);
}

TEST_F(DesignPanel, VShapeValuesOutOfRangeShowTheStandardMessageAndMakeNothing)
{
    showCategory(design::VShape);
    ASSERT_NE(panel->m_pVShape, nullptr);
    gc::ScopedMessageResponder r;
    struct Row {
        int id;
        const char* text;
        const char* message;
    };
    const Row rows[] = {{CDlgVShape::IDC_PASSES, "0", "Please enter an integer between 1 and 1000."},
                        {CDlgVShape::IDC_PASSES, "1001", "Please enter an integer between 1 and 1000."},
                        {CDlgVShape::IDC_PASSES, "x", "Please enter an integer between 1 and 1000."},
                        {CDlgVShape::IDC_SLOPE, "10000", "Please enter an integer between 1 and 9999."}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        freshSet();
        // Both fields are made valid first, so the one bad value written next is the only possible
        // cause of the message.
        panel->m_pVShape->SetDlgItemInt(CDlgVShape::IDC_PASSES, 1);
        panel->m_pVShape->SetDlgItemInt(CDlgVShape::IDC_SLOPE, 1);
        panel->m_pVShape->SetDlgItemText(row.id, QString::fromLatin1(row.text));
        r.clear();
        panel->OnClickItem(0);
        EXPECT_EQ(g_pFrames->size(), 3);
        // Exactly one message per run. The check is fatal because the next line reads element 0,
        // which an empty list does not have.
        ASSERT_EQ(r.texts().size(), 1);
        EXPECT_EQ(r.texts()[0], QString::fromLatin1(row.message));
    }
    // Valid values: the sweep runs, the read position stays.
    freshSet();
    panel->m_pVShape->SetDlgItemInt(CDlgVShape::IDC_PASSES, 1);
    panel->m_pVShape->SetDlgItemInt(CDlgVShape::IDC_SLOPE, 1);
    panel->m_pVShape->CheckDlgButton(CDlgVShape::IDC_CROSS, false);
    panel->m_pVShape->CheckDlgButton(CDlgVShape::IDC_SWEEP, true);
    // Starting at 2 makes an unchanged position meaningful; at 0 it could not be told from a
    // reset.
    seq.m_readPos = 2;
    r.clear();
    panel->OnClickItem(0);
    EXPECT_TRUE(r.texts().isEmpty());
    // 16 x 8, item 0: lag (8 - 4 - 1) = 3, C = 4, L = 16: 23 frames after the 3.
    EXPECT_EQ(g_pFrames->size(), 3 + 23);
    EXPECT_EQ(seq.m_readPos, 2);
    EXPECT_EQ(panel->m_pVShape->m_shape, 0);
}
