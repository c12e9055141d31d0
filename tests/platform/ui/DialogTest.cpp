/*
 * Checks a dialog class whose controls are registered under integer ids, from lookup and text or
 * number exchange up to the result that DoModal returns. Most modal tests install a
 * ScopedModalHook, which receives the initialised dialog and drives it without an event loop. The
 * RealLoop tests and the placement test install an empty hook instead, so DoModal really blocks,
 * and runExec works the dialog from a timer. OK and Cancel arrive at the OnOK and OnCancel
 * overrides, and the dialog ends only once these reach the base class. Several tests hold a
 * ScopedMessageResponder, so a refusal is recorded rather than shown to a user.
 */
#include "platform/ui/Dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace gc;

namespace {

// The value of IDC_LIST is repeated in the object name "item1004" in the first test, so the two
// must change together. The tests use 4242 as an id that no control has; keep it free.
enum : int {
    IDC_NAME = 1001,
    IDC_NOTES = 1002,
    IDC_PLAIN = 1003,
    IDC_LIST = 1004,
    IDC_EDITLIST = 1005,
    IDC_CHECK = 1006,
    IDC_RADIO = 1007,
    IDC_LABEL = 1008,
    IDC_GROUP = 1009,
    IDC_SPIN = 1010,
    IDC_BUTTON = 1011,
};

// A dialog with one control of each kind, laid out as the editor's dialogs are.
class AllControls : public Dialog {
public:
    AllControls()
        : Dialog(500)
    {
        auto* lay = new QVBoxLayout(this);
        // Registers the control before the layout takes it. A control without a parent is adopted
        // by the dialog in setItem, so the dialog deletes it.
        auto add = [&](int id, QWidget* w) {
            setItem(id, w);
            lay->addWidget(w);
        };
        add(IDC_NAME, new QLineEdit);
        add(IDC_NOTES, new QTextEdit);
        add(IDC_PLAIN, new QPlainTextEdit);
        auto* list = new QComboBox;
        // The order matters: the text test expects "Blue" at index 2.
        list->addItems({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")});
        add(IDC_LIST, list);
        auto* edit = new QComboBox;
        // Being editable, this box accepts text that is not in its list, such as "typed"; the
        // plain list above keeps its selection in that case.
        edit->setEditable(true);
        edit->addItems({QStringLiteral("a"), QStringLiteral("b")});
        add(IDC_EDITLIST, edit);
        add(IDC_CHECK, new QCheckBox(QStringLiteral("&Loop")));
        add(IDC_RADIO, new QRadioButton(QStringLiteral("Radio")));
        add(IDC_LABEL, new QLabel(QStringLiteral("static")));
        auto* group = new QGroupBox(QStringLiteral("Group"));
        add(IDC_GROUP, group);
        auto* spin = new QSpinBox;
        // A QSpinBox runs from 0 to 99 by default, which would clamp the -900 that the number test
        // writes.
        spin->setRange(-1000, 1000);
        add(IDC_SPIN, spin);
        add(IDC_BUTTON, new QPushButton(QStringLiteral("Browse...")));
        // Adds the two buttons that the tests look up as IDOK and IDCANCEL.
        lay->addWidget(makeOkCancelRow());
    }
};

// A dialog that refuses OK while its name field is empty, as the editor's dialogs check input.
class NameDialog : public Dialog {
public:
    NameDialog()
        : Dialog(600)
    {
        auto* lay = new QVBoxLayout(this);
        auto* e = new QLineEdit;
        setItem(IDC_NAME, e);
        lay->addWidget(e);
        lay->addWidget(makeOkCancelRow());
    }
    // Runs once for each DoModal and writes the field anew, so text left from an earlier run of
    // the same object is replaced by initial.
    bool OnInitDialog() override
    {
        ++inits;
        SetDlgItemText(IDC_NAME, initial);
        return true;
    }
    // Returning without calling Dialog::OnOK is what keeps the dialog open.
    void OnOK() override
    {
        // Trimming serves the check only: "   " is refused, while " x " passes and is stored with
        // its blanks.
        if (GetDlgItemText(IDC_NAME).trimmed().isEmpty()) {
            messageBox(QStringLiteral("Enter a name."));
            return;
        }
        // Assigned only when the input is accepted, so an empty name after DoModal means that OK
        // never went through.
        name = GetDlgItemText(IDC_NAME);
        Dialog::OnOK();
    }
    // Counts before deciding, so refused attempts show up in cancels as well.
    void OnCancel() override
    {
        ++cancels;
        if (!refuseCancel)
            Dialog::OnCancel();
    }
    QString initial;
    QString name;
    int inits = 0;
    int cancels = 0;
    bool refuseCancel = false;
};

// Runs DoModal with the real event loop; act() gets the dialog once it is shown. A dialog
// still open 5 s after act() is ended by a safety net, which marks the run.
struct ExecRun {
    int result = 0;
    // Stays false if DoModal returns before the timer has ever found the dialog visible.
    bool shown = false;
    bool stuck = false;
};

// The timer must be running before DoModal, because that call blocks until the dialog ends. Its
// ticks are delivered by the nested event loop, so act() runs inside that loop, as user input
// would.
ExecRun runExec(Dialog& d, const std::function<void(Dialog&)>& act)
{
    ExecRun run;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(5);
    bool acted = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!d.isVisible())
            return;
        if (!acted) {
            // Set before act() is called, so a tick that arrives while act() is still busy cannot
            // start it again.
            acted = true;
            run.shown = true;
            // Started here and not at the top, so the time needed to show the dialog does not
            // count against the 5 s.
            clock.start();
            act(d);
        } else if (clock.elapsed() > 5000) {
            run.stuck = true;
            // The result -1 matches neither IDOK nor IDCANCEL, so a stuck run also fails the check
            // of its result.
            d.EndDialog(-1);
        }
    });
    poll.start();
    run.result = d.DoModal();
    return run;
}

// Delivers the key straight to the widget and returns after it is handled, so neither focus nor
// window activation matters. A press is enough, since QDialog acts on Enter and Escape at the
// press.
void pressKey(QWidget& w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
}

} // namespace

TEST(Dialog, ControlsAreFoundByIdAndNamedAfterIt)
{
    AllControls d;
    EXPECT_EQ(d.templateId(), 500);
    EXPECT_NE(d.itemAs<QLineEdit>(IDC_NAME), nullptr);
    EXPECT_EQ(d.itemAs<QTextEdit>(IDC_NAME), nullptr); // wrong type
    EXPECT_EQ(d.item(4242), nullptr);
    // setItem names a control "item" followed by its id, which lets findChild reach it too.
    EXPECT_EQ(d.findChild<QWidget*>(QStringLiteral("item1004")), d.item(IDC_LIST));
    EXPECT_EQ(d.idOf(d.item(IDC_SPIN)), IDC_SPIN);
    // A widget that was never registered gives -1, even the dialog itself.
    EXPECT_EQ(d.idOf(&d), -1);
    // The standard buttons carry the standard ids.
    auto* ok = d.itemAs<QPushButton>(IDOK);
    // Fatal on failure, because the next line dereferences the pointer.
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_NE(d.itemAs<QPushButton>(IDCANCEL), nullptr);

    // A deleted control is gone, not dangling; null unregisters.
    delete d.item(IDC_BUTTON);
    EXPECT_EQ(d.item(IDC_BUTTON), nullptr);
    // Reading a deleted control gives an empty string, just as an unknown id does.
    EXPECT_EQ(d.GetDlgItemText(IDC_BUTTON), QString());
    d.setItem(IDC_LABEL, nullptr);
    EXPECT_EQ(d.item(IDC_LABEL), nullptr);
}

TEST(Dialog, ControlWithoutParentIsOwnedByTheDialog)
{
    // A QPointer turns null when its object is deleted, so it can be asked after the dialog is
    // gone.
    QPointer<QLineEdit> e = new QLineEdit;
    {
        Dialog d(1);
        d.setItem(7, e);
        EXPECT_EQ(e->parentWidget(), &d);
    }
    EXPECT_TRUE(e.isNull());
}

// A host that is no dialog (a property page, a panel inside a dialog) has the same registry.
TEST(DialogItems, AWidgetHostOwnsItsControlsAndReadsThemAsADialogDoes)
{
    // QWidget comes first among the bases, so it is constructed before DialogItems receives the
    // pointer to it.
    struct Page : QWidget, DialogItems {
        Page() : DialogItems(this) {}
    };
    QPointer<QLineEdit> e = new QLineEdit;
    {
        Page page;
        page.setItem(7, e);
        EXPECT_EQ(e->parentWidget(), &page);
        EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("item7")), e.data());
        EXPECT_EQ(page.idOf(e), 7);
        // Blanks around the number and a leading plus are accepted, so " +12 " reads as 12.
        page.SetDlgItemText(7, QStringLiteral(" +12 "));
        // Starts false, so the check below proves that the call set it.
        bool ok = false;
        EXPECT_EQ(page.GetDlgItemInt(7, &ok), 12);
        EXPECT_TRUE(ok);
        page.SetDlgItemInt(7, -3);
        EXPECT_EQ(e->text(), QStringLiteral("-3"));
        page.EnableDlgItem(7, false);
        EXPECT_FALSE(e->isEnabled());
    }
    EXPECT_TRUE(e.isNull());
}

TEST(Dialog, TextGoesToAndComesFromEachKindOfControl)
{
    AllControls d;
    // The rows share one dialog and run in order. "Purple" expects "Blue" only because the row
    // before it selected that item.
    const struct {
        int id;
        const char* set;
        const char* want;
    } cases[] = {
        {IDC_NAME, "Lamp 1", "Lamp 1"},
        {IDC_NOTES, "line1\nline2 <i>x</i>", "line1\nline2 <i>x</i>"},
        {IDC_PLAIN, "plain\ttext", "plain\ttext"},
        {IDC_LIST, "Blue", "Blue"},     // selects the item
        {IDC_LIST, "Purple", "Blue"},   // no such item: the selection stays
        {IDC_EDITLIST, "typed", "typed"},
        {IDC_CHECK, "&Repeat", "&Repeat"},
        {IDC_LABEL, "<b>a.gcx</b>", "<b>a.gcx</b>"},
        {IDC_GROUP, "Output", "Output"},
        {IDC_SPIN, "42", "42"},
        {IDC_BUTTON, "Open", "Open"},
        {4242, "ignored", ""},
    };
    for (const auto& c : cases) {
        d.SetDlgItemText(c.id, QString::fromUtf8(c.set));
        EXPECT_EQ(d.GetDlgItemText(c.id), QString::fromUtf8(c.want)) << c.id << " " << c.set;
    }
    // Index 2 is "Blue", still selected after the attempt with "Purple".
    EXPECT_EQ(d.itemAs<QComboBox>(IDC_LIST)->currentIndex(), 2);
    // A file name with markup characters is not shown as markup.
    EXPECT_EQ(d.itemAs<QLabel>(IDC_LABEL)->textFormat(), Qt::PlainText);
    // The text "42" changed the value of the spin box and not merely what it displays.
    EXPECT_EQ(d.itemAs<QSpinBox>(IDC_SPIN)->value(), 42);
}

TEST(Dialog, NumbersFollowTheClassicFieldRule)
{
    AllControls d;
    // The whole text must be one decimal number that fits an int. Blanks around it are dropped,
    // but "1 2" and "12abc" fail, and a failure gives 0 with ok false. The smallest int is written
    // as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    const struct {
        const char* text;
        int want;
        bool ok;
    } cases[] = {
        {"42", 42, true},
        {"  42  ", 42, true},
        {"\t-7\t", -7, true},
        {"+5", 5, true},
        {"0", 0, true},
        {"-0", 0, true},
        {"007", 7, true},
        {"2147483647", 2147483647, true},
        {"-2147483648", -2147483647 - 1, true},
        {"2147483648", 0, false},
        {"-2147483649", 0, false},
        {"99999999999999999999999", 0, false},
        {"", 0, false},
        {"   ", 0, false},
        {"-", 0, false},
        {"12abc", 0, false},
        {"1 2", 0, false},
        {"1.5", 0, false},
        {"0x10", 0, false},
        {"--1", 0, false},
    };
    for (const auto& c : cases) {
        d.SetDlgItemText(IDC_NAME, QString::fromLatin1(c.text));
        // Starts as the opposite of the expected value, so a call that leaves it untouched fails
        // the check.
        bool ok = !c.ok;
        EXPECT_EQ(d.GetDlgItemInt(IDC_NAME, &ok), c.want) << '"' << c.text << '"';
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
    }
    bool ok = true;
    // A missing control reads like invalid text: 0, with ok turned from true to false.
    EXPECT_EQ(d.GetDlgItemInt(4242, &ok), 0);
    EXPECT_FALSE(ok);
    // The field still holds "--1" from the last row, so this is the failing case with no flag to
    // write to.
    EXPECT_EQ(d.GetDlgItemInt(IDC_NAME), 0); // no ok pointer

    d.SetDlgItemInt(IDC_NAME, -123);
    EXPECT_EQ(d.GetDlgItemText(IDC_NAME), QStringLiteral("-123"));
    // Within the range of -1000 to 1000 set by AllControls, so the value is not clamped.
    d.SetDlgItemInt(IDC_SPIN, -900);
    EXPECT_EQ(d.itemAs<QSpinBox>(IDC_SPIN)->value(), -900);
    EXPECT_EQ(d.GetDlgItemInt(IDC_SPIN, &ok), -900);
    EXPECT_TRUE(ok);
}

TEST(Dialog, CheckMarks)
{
    AllControls d;
    // A group box holds a check mark only while it is checkable, so it must be made so before it
    // joins the loop.
    d.itemAs<QGroupBox>(IDC_GROUP)->setCheckable(true);
    for (int id : {IDC_CHECK, IDC_RADIO, IDC_GROUP}) {
        d.CheckDlgButton(id, true);
        EXPECT_TRUE(d.IsDlgButtonChecked(id)) << id;
        d.CheckDlgButton(id, false);
        EXPECT_FALSE(d.IsDlgButtonChecked(id)) << id;
    }
    d.itemAs<QCheckBox>(IDC_CHECK)->setTristate(true);
    d.itemAs<QCheckBox>(IDC_CHECK)->setCheckState(Qt::PartiallyChecked);
    // The middle state of a tristate box counts as checked.
    EXPECT_TRUE(d.IsDlgButtonChecked(IDC_CHECK));
    // Not a button, or missing: never checked, and setting does nothing.
    d.CheckDlgButton(IDC_NAME, true);
    EXPECT_FALSE(d.IsDlgButtonChecked(IDC_NAME));
    EXPECT_FALSE(d.IsDlgButtonChecked(4242));
    d.itemAs<QGroupBox>(IDC_GROUP)->setCheckable(false);
    EXPECT_FALSE(d.IsDlgButtonChecked(IDC_GROUP));
}

TEST(Dialog, HookFillsAndConfirms)
{
    ScopedMessageResponder boxes;
    std::vector<int> seen;
    // The hook is called within DoModal, after OnInitDialog. The cast to NameDialog holds because
    // no other kind of dialog runs while this hook is installed.
    ScopedModalHook hook([&](Dialog& d) {
        seen.push_back(d.templateId());
        auto& n = static_cast<NameDialog&>(d);
        // The id was pushed just above, so the size is the number of the current run: 1 at first,
        // 2 for the second DoModal.
        EXPECT_EQ(n.inits, int(seen.size())); // initialised once, before the hook gets it
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME), QStringLiteral("start"));
        d.SetDlgItemText(IDC_NAME, QStringLiteral("Stage left"));
        // Goes through OnOK, which copies the field into name and ends the dialog.
        d.pressOk();
    });
    NameDialog d;
    d.initial = QStringLiteral("start");
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.name, QStringLiteral("Stage left"));
    EXPECT_EQ(seen, std::vector<int>{600});
    EXPECT_TRUE(boxes.texts().isEmpty());

    // Each DoModal initialises once more.
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.inits, 2);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Dialog, RefusedOkKeepsTheDialogAndAHookThatLeavesGivesCancel)
{
    ScopedMessageResponder boxes;
    // Neither true nor false, so a hook that never ran is told apart from one that found the
    // dialog still open.
    int ended = -1;
    ScopedModalHook hook([&](Dialog& d) {
        d.SetDlgItemText(IDC_NAME, QStringLiteral("   "));
        d.pressOk(); // refused: a message, and the dialog stays
        ended = d.ended();
    });
    NameDialog d;
    // The hook returned without ending the dialog, and DoModal reports that as IDCANCEL.
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Enter a name.")});
    EXPECT_TRUE(d.name.isEmpty());
}

TEST(Dialog, HookCanRetryAfterAFailedOkAndCancelRunsOnCancel)
{
    ScopedMessageResponder boxes;
    {
        ScopedModalHook hook([](Dialog& d) {
            // The field is empty since initial was never set, so this press is refused; the second
            // one succeeds within the same DoModal.
            d.pressOk();
            d.SetDlgItemText(IDC_NAME, QStringLiteral("x"));
            d.pressOk();
        });
        NameDialog d;
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_EQ(d.name, QStringLiteral("x"));
    }
    {
        ScopedModalHook hook([](Dialog& d) { d.pressCancel(); });
        NameDialog d;
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_EQ(d.cancels, 1);
    }
    // The single message comes from the refused OK in the first block; cancelling showed none.
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST(Dialog, DisabledOkButtonCannotBePressed)
{
    ScopedModalHook hook([](Dialog& d) {
        // The name is valid before the button is disabled, so only the disabled state can hold
        // back the first press.
        d.SetDlgItemText(IDC_NAME, QStringLiteral("x"));
        d.EnableDlgItem(IDOK, false);
        d.pressOk();
        EXPECT_FALSE(d.ended());
        d.EnableDlgItem(IDOK, true);
        d.pressOk();
    });
    NameDialog d;
    EXPECT_EQ(d.DoModal(), IDOK);
}

TEST(Dialog, EndingInInitDialogSkipsTheHookAndTheWindow)
{
    class Quits : public Dialog {
    public:
        Quits()
            : Dialog(3)
        {
        }
        bool OnInitDialog() override
        {
            // Ends the dialog before it is shown; DoModal then returns 77 and goes no further.
            EndDialog(77);
            return true;
        }
    };
    int hooked = 0;
    {
        ScopedModalHook hook([&](Dialog&) { ++hooked; });
        Quits d;
        EXPECT_EQ(d.DoModal(), 77);
    }
    EXPECT_EQ(hooked, 0);
    // The hook is out of scope here. If DoModal entered a loop all the same, nothing would close
    // the window and the test would hang.
    Quits d; // and with no hook, no window and no nested loop
    EXPECT_EQ(d.DoModal(), 77);
    EXPECT_FALSE(d.isVisible());
}

TEST(Dialog, EndDialogResultIsReturnedAsIs)
{
    // No button of this dialog stands for IDNO, so the value can come only from the EndDialog
    // call.
    ScopedModalHook hook([](Dialog& d) { d.EndDialog(IDNO); });
    Dialog d(9);
    EXPECT_EQ(d.DoModal(), IDNO);
}

TEST(Dialog, NestedDialogsReachTheHookAndScopesRestoreIt)
{
    class Outer : public Dialog {
    public:
        Outer()
            : Dialog(10)
        {
        }
        // Runs a second dialog from within the first one's OK, so the hook is entered again for
        // the inner dialog while its call for the outer one is still active.
        void OnOK() override
        {
            NameDialog inner;
            innerResult = inner.DoModal();
            innerName = inner.name;
            Dialog::OnOK();
        }
        int innerResult = 0;
        QString innerName;
    };
    std::vector<int> order;
    // Its -1 marks each call that reaches this hook and not the inner one.
    ScopedModalHook outerHook([&](Dialog&) { order.push_back(-1); });
    {
        ScopedModalHook hook([&](Dialog& d) {
            order.push_back(d.templateId());
            // Only the inner dialog has a name field, and without text its OK would be refused.
            if (d.templateId() == 600)
                d.SetDlgItemText(IDC_NAME, QStringLiteral("inner"));
            d.pressOk();
        });
        Outer o;
        EXPECT_EQ(o.DoModal(), IDOK);
        EXPECT_EQ(o.innerResult, IDOK);
        EXPECT_EQ(o.innerName, QStringLiteral("inner"));
    }
    // The outer dialog comes first, then the inner one. No -1 among them shows that the newer hook
    // hid the older one.
    EXPECT_EQ(order, (std::vector<int>{10, 600}));
    Dialog plain(11);
    EXPECT_EQ(plain.DoModal(), IDCANCEL); // the outer hook again, which just returns
    EXPECT_EQ(order.back(), -1);
}

TEST(Dialog, HandlersCallingAcceptOrRejectEndOnceWithoutRecursion)
{
    // Its handlers call accept() and reject() rather than the base handlers. If those led back
    // into OnOK or OnCancel, the counts would exceed one.
    class CallsQtEnds : public Dialog {
    public:
        CallsQtEnds()
            : Dialog(12)
        {
        }
        void OnOK() override
        {
            ++oks;
            accept();
        }
        void OnCancel() override
        {
            ++cancels;
            reject();
        }
        int oks = 0;
        int cancels = 0;
    };
    const struct {
        const char* what;
        std::function<void(Dialog&)> act;
        int want;
        int oks, cancels;
    } cases[] = {
        {"pressOk", [](Dialog& d) { d.pressOk(); }, IDOK, 1, 0},
        {"pressCancel", [](Dialog& d) { d.pressCancel(); }, IDCANCEL, 0, 1},
        {"ok button", [](Dialog& d) { d.itemAs<QPushButton>(IDOK)->click(); }, IDOK, 1, 0},
        {"cancel button", [](Dialog& d) { d.itemAs<QPushButton>(IDCANCEL)->click(); }, IDCANCEL, 0, 1},
    };
    for (const auto& c : cases) {
        ScopedModalHook hook(c.act);
        // A new dialog for each row, so both counters start at zero.
        CallsQtEnds d;
        auto* lay = new QVBoxLayout(&d);
        // The class has no controls of its own, and the two click rows need these buttons.
        lay->addWidget(d.makeOkCancelRow());
        EXPECT_EQ(d.DoModal(), c.want) << c.what;
        EXPECT_EQ(d.oks, c.oks) << c.what;
        EXPECT_EQ(d.cancels, c.cancels) << c.what;
    }
}

TEST(Dialog, RealLoopOkCancelEnterEscapeAndClose)
{
    ScopedModalHook none({}); // the real exec(), whatever another test left
    ScopedMessageResponder boxes;
    const struct {
        const char* what;
        std::function<void(Dialog&)> act;
        int want;
    } cases[] = {
        {"ok button", [](Dialog& d) { d.itemAs<QPushButton>(IDOK)->click(); }, IDOK},
        {"cancel button", [](Dialog& d) { d.itemAs<QPushButton>(IDCANCEL)->click(); }, IDCANCEL},
        {"enter", [](Dialog& d) { pressKey(d, Qt::Key_Return); }, IDOK},
        {"escape", [](Dialog& d) { pressKey(d, Qt::Key_Escape); }, IDCANCEL},
        {"close", [](Dialog& d) { d.close(); }, IDCANCEL},
        {"pressOk", [](Dialog& d) { d.pressOk(); }, IDOK},
    };
    for (const auto& c : cases) {
        NameDialog d;
        // With an empty name, OK would be refused and the dialog would stay open until the safety
        // net ended it.
        d.initial = QStringLiteral("n");
        const ExecRun run = runExec(d, c.act);
        EXPECT_TRUE(run.shown) << c.what;
        EXPECT_FALSE(run.stuck) << c.what;
        EXPECT_EQ(run.result, c.want) << c.what;
        EXPECT_FALSE(d.isVisible()) << c.what;
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST(Dialog, RealLoopRefusedCancelKeepsTheWindowOpen)
{
    ScopedModalHook none({});
    NameDialog d;
    d.initial = QStringLiteral("n");
    d.refuseCancel = true;
    bool stillOpen = false;
    // Escape and close() each pass through OnCancel, which refuses both, hence the count of 2. The
    // final OK ends the loop without waiting for the safety net.
    const ExecRun run = runExec(d, [&](Dialog& dlg) {
        pressKey(dlg, Qt::Key_Escape);
        dlg.close();
        // Must be read here, since the window is hidden by the time DoModal returns.
        stillOpen = dlg.isVisible();
        dlg.pressOk();
    });
    EXPECT_FALSE(run.stuck);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(d.cancels, 2);
    EXPECT_EQ(run.result, IDOK);
}

TEST(Dialog, ADialogAskedForByAWindowNotShownYetOpensOverTheShownOne)
{
    ScopedModalHook none({});
    QWidget main;
    main.setGeometry(300, 200, 800, 600);
    main.show();
    QDialog starting(&main); // asks for its file before it shows itself
    // Declared after its parent, so it is destroyed first; otherwise the parent would delete an
    // object that lives on the stack.
    NameDialog d;
    d.initial = QStringLiteral("n");
    // The flags are passed along because setParent() with a parent alone clears them, which would
    // make the dialog a child widget inside the other one.
    d.setParent(&starting, d.windowFlags());
    QPoint centre;
    const ExecRun run = runExec(d, [&](Dialog& dlg) {
        centre = dlg.frameGeometry().center();
        dlg.pressOk();
    });
    EXPECT_FALSE(run.stuck);
    const QPoint want = main.frameGeometry().center();
    // Allows a few pixels in total: 2 across and 2 down still pass.
    EXPECT_LE((centre - want).manhattanLength(), 4) << centre.x() << "," << centre.y();
}
