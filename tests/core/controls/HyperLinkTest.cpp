// The link control and the About box: the error texts, which addresses open and how, the
// defaults of address and text, colours under the pointer, the fit to the text, and the About
// command.
#include "core/model/GlowcastApp.h"
#include "core/controls/AboutDlg.h"
#include "core/controls/HyperLink.h"
#include "core/controls/HyperLinkModel.h"
#include "editor/app/SharedState.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// ---- the error texts ----

TEST(HyperLinkErrors, TextsByCode)
{
    // The trailing blank after the full stop belongs to the expected text: EXPECT_EQ compares the
    // whole string, so trimming it in the message table fails here.
    EXPECT_EQ(hyperlink::OpenErrorText(26), QStringLiteral("A sharing violation occurred. "));
    EXPECT_EQ(hyperlink::OpenErrorText(31),
              QStringLiteral("There is no application associated\nwith the given filename extension."));
    EXPECT_EQ(hyperlink::OpenErrorText(0), QStringLiteral("The operating system is out\nof memory or resources."));
    EXPECT_EQ(hyperlink::OpenErrorText(2), QStringLiteral("The specified file was not found."));
    EXPECT_EQ(hyperlink::OpenErrorText(32), QStringLiteral("The specified dynamic-link library was not found."));
    EXPECT_EQ(hyperlink::OpenErrorMessage(5),
              QStringLiteral("Unable to open hyperlink:\n\nThe operating system denied\naccess to the specified file."));
    // These codes lie in the gaps between the known ones, plus one on either side of their range
    // (-1 and 33). Each has to fall through to the numbered text, so code 33 gives "Unknown Error
    // (33) occurred."
    for (int code : {1, 4, 6, 7, 9, 10, 12, 13, 17, 20, 25, 33, -1})
        EXPECT_EQ(hyperlink::OpenErrorText(code), QStringLiteral("Unknown Error (%1) occurred.").arg(code)) << code;
    // The codes with a text of their own, 0 among them. Only the start is compared, so this
    // catches a code that drops out of the table but not a changed wording.
    for (int code : {0, 2, 3, 5, 8, 11, 26, 27, 28, 29, 30, 31, 32})
        EXPECT_FALSE(hyperlink::OpenErrorText(code).startsWith(QStringLiteral("Unknown"))) << code;
}

// ---- which addresses open ----

TEST(HyperLinkUrls, OnlyWebAndMailAddresses)
{
    EXPECT_EQ(hyperlink::LinkUrl(QStringLiteral("https://example.org/a?b=c")), QUrl(QStringLiteral("https://example.org/a?b=c")));
    EXPECT_EQ(hyperlink::LinkUrl(QStringLiteral("www.example.org")).scheme(), QStringLiteral("http"));
    EXPECT_EQ(hyperlink::LinkUrl(QStringLiteral("mailto:a@example.org")).scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(hyperlink::LinkUrl(QStringLiteral("a@example.org")), QUrl(QStringLiteral("mailto:a@example.org")));
    // An invalid QUrl is how LinkUrl says no. The list covers empty and blank text, schemes other
    // than web and mail, and a plain file path, which must not be completed to a web address.
    for (const char* refused : {"", "   ", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/",
                                "/usr/bin/xterm", "smb://host/share"})
        EXPECT_FALSE(hyperlink::LinkUrl(QString::fromLatin1(refused)).isValid()) << refused;
}

// ---- fitting ----

TEST(HyperLinkFit, KeepsTheEdgeOfItsAlignment)
{
    // The rectangle spans x 10 to 109 and y 20 to 49, so a text of 40 x 12 leaves 60 columns and
    // 18 rows to share out.
    const QRect r(10, 20, 100, 30);
    const QSize t(40, 12);
    using hyperlink::HAlign;
    EXPECT_EQ(hyperlink::FitToText(r, t, HAlign::Left, false), QRect(10, 20, 40, 12));
    // Half of the spare width goes to the left: 10 + (100 - 40) / 2 = 40. Right alignment moves by
    // all of it: 10 + 60 = 70.
    EXPECT_EQ(hyperlink::FitToText(r, t, HAlign::Center, false), QRect(40, 20, 40, 12));
    EXPECT_EQ(hyperlink::FitToText(r, t, HAlign::Right, false), QRect(70, 20, 40, 12));
    // The last argument asks for vertical centring: 20 + (30 - 12) / 2 = 29. Without it the top
    // edge stays at 20.
    EXPECT_EQ(hyperlink::FitToText(r, t, HAlign::Left, true), QRect(10, 29, 40, 12));
}

// ---- the control ----

class HyperLinkFixture : public ::testing::Test {
protected:
    // The shared state is reset before and after each test, so nothing a test sets there reaches
    // the next one. The parent stays hidden here, because some tests bind the control by hand and
    // others by the first show.
    void SetUp() override
    {
        ResetSharedState();
        m_top = std::make_unique<QWidget>();
        m_top->resize(300, 100);
    }
    void TearDown() override
    {
        // The parent goes first and takes its links with it, so no control is alive any more when
        // the shared state is reset.
        m_top.reset();
        ResetSharedState();
    }
    // Builds a link at (10, 10) with size 200 x 40, the numbers that the fitting test computes
    // with. The parent owns it, so the pointer holds until TearDown. The link is not bound yet: a
    // test calls PreSubclassWindow or shows the parent.
    CHyperLink* Make(const QString& text, const QString& url = QString())
    {
        auto* l = new CHyperLink(text, m_top.get());
        l->move(10, 10);
        l->resize(200, 40);
        // An empty address is not passed on, so the control is left with its own default, which is
        // what the tests of the missing address look at.
        if (!url.isEmpty())
            l->SetURL(url);
        // The opener stands in for the desktop: it records the URL and starts nothing. It reads
        // m_openerSays when the click comes, so a test may change the answer before or after Make.
        l->SetOpener([this](const QUrl& u) {
            m_opened.push_back(u);
            return m_openerSays;
        });
        return l;
    }
    // Sends press and release straight to the control; sendEvent returns after delivery, so
    // results can be checked at once. The point (2, 2) is close to the corner and still hits when
    // the control has shrunk to a short text.
    static void Click(CHyperLink* l)
    {
        const QPointF at(2, 2);
        const QPointF g(l->mapToGlobal(QPoint(2, 2)));
        QMouseEvent press(QEvent::MouseButtonPress, at, at, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(l, &press);
        // The list of held buttons describes the state after the event, so it is empty for the
        // release while the button that caused it is still the left one.
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(l, &release);
    }

    std::unique_ptr<QWidget> m_top;
    std::vector<QUrl> m_opened;
    bool m_openerSays = true;
    // Collects the message requests of one test, so that a warning can be checked by count, text
    // and icon, and its absence by an empty list.
    gc::ScopedMessageResponder m_messages;
};

TEST_F(HyperLinkFixture, EmptyAddressTakesTheText)
{
    CHyperLink* l = Make(QStringLiteral("https://example.org/"));
    // Binding by hand, without showing anything: this step fills in the missing address from the
    // text and sets the tooltip from the result.
    l->PreSubclassWindow();
    EXPECT_EQ(l->GetURL(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(l->toolTip(), QStringLiteral("https://example.org/"));
}

TEST_F(HyperLinkFixture, EmptyTextShowsTheAddress)
{
    CHyperLink* l = Make(QString(), QStringLiteral("https://example.org/x"));
    l->PreSubclassWindow();
    EXPECT_EQ(l->text(), QStringLiteral("https://example.org/x"));
}

TEST_F(HyperLinkFixture, TheFirstShowBindsTheControl)
{
    CHyperLink* l = Make(QStringLiteral("site"));
    // Showing the parent also shows the children it already has, so the link must be made before
    // this line. No test code calls PreSubclassWindow here: the address, underline and cursor
    // below come from the show alone.
    m_top->show();
    EXPECT_EQ(l->GetURL(), QStringLiteral("site"));
    EXPECT_TRUE(l->font().underline());
    EXPECT_EQ(l->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(HyperLinkFixture, TooltipFollowsSetUrl)
{
    CHyperLink* l = Make(QStringLiteral("Our site"), QStringLiteral("https://a.example.org/"));
    l->PreSubclassWindow();
    EXPECT_EQ(l->toolTip(), QStringLiteral("https://a.example.org/"));
    // The control is already bound, so the new address has to reach the tooltip through SetURL
    // itself.
    l->SetURL(QStringLiteral("https://b.example.org/"));
    EXPECT_EQ(l->toolTip(), QStringLiteral("https://b.example.org/"));
    EXPECT_EQ(l->GetURL(), QStringLiteral("https://b.example.org/"));
}

TEST_F(HyperLinkFixture, FitsItsText)
{
    CHyperLink* l = Make(QStringLiteral("Our site"), QStringLiteral("https://a.example.org/"));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->PreSubclassWindow();
    // Measured after the binding, since that changes the font to an underlined one, and the
    // expected size must come from the font the control ends up with.
    const QSize text = QFontMetrics(l->font()).size(0, l->text());
    EXPECT_EQ(l->geometry(), QRect(QPoint(10, 10), text));

    // A label's usual alignment centres vertically: the text stays where it was shown.
    auto* centred = Make(QStringLiteral("Our site"), QStringLiteral("https://a.example.org/"));
    centred->PreSubclassWindow();
    // The spare height is split as in FitToText: a text 16 high, for example, moves down by (40 -
    // 16) / 2 = 12 and starts at y 22.
    EXPECT_EQ(centred->geometry(), QRect(QPoint(10, 10 + (40 - text.height()) / 2), text));

    auto* right = Make(QStringLiteral("Right"), QStringLiteral("https://a.example.org/"));
    right->setAlignment(Qt::AlignRight);
    right->PreSubclassWindow();
    // QRect::right() is the last column inside the rectangle, hence the -1: 10 + 200 - 1 = 209.
    // The right edge stays there whatever the width of the text in the current font.
    EXPECT_EQ(right->geometry().right(), 10 + 200 - 1);

    // Placed by a layout, it keeps the text's size.
    QWidget box;
    auto* lay = new QVBoxLayout(&box);
    // Made without a parent: addWidget hands it to the box, which deletes it at the end of the
    // test.
    auto* inLayout = new CHyperLink(QStringLiteral("laid out"));
    lay->addWidget(inLayout);
    inLayout->PreSubclassWindow();
    // A layout overrides the geometry a widget gives itself, so the fit has to show in the maximum
    // size, which the layout respects.
    EXPECT_EQ(inLayout->maximumSize(), QFontMetrics(inLayout->font()).size(0, inLayout->text()));
}

TEST_F(HyperLinkFixture, UnderlineCanBeSwitchedOff)
{
    CHyperLink* l = Make(QStringLiteral("x"), QStringLiteral("https://a.example.org/"));
    l->PreSubclassWindow();
    EXPECT_TRUE(l->font().underline());
    l->SetUnderline(false);
    EXPECT_FALSE(l->font().underline());
}

TEST_F(HyperLinkFixture, ColoursFollowThePointerAndTheVisit)
{
    CHyperLink* l = Make(QStringLiteral("x"), QStringLiteral("https://a.example.org/"));
    m_top->show();
    EXPECT_EQ(l->CurrentColor(), QColor(0, 0, 238));
    EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 0, 238));
    // The enter event is made by hand, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(l->mapToGlobal(QPoint(1, 1))));
    QCoreApplication::sendEvent(l, &enter);
    EXPECT_TRUE(l->IsOver());
    // The expected hover colour is derived from the running palette, not written as numbers,
    // because the highlight differs between styles. Its alpha is set to opaque, as the control is
    // expected to do.
    QColor hover = QApplication::palette().color(QPalette::Highlight);
    hover.setAlpha(255);
    EXPECT_EQ(l->palette().color(QPalette::WindowText), hover);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(l, &leave);
    EXPECT_FALSE(l->IsOver());
    EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 0, 238));
    // Set after the pointer has left, because the visited colour is looked at here without the
    // hover colour in play.
    l->SetVisited(true);
    EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(85, 26, 139));
}

TEST_F(HyperLinkFixture, ClickOpensTheAddressAsOneUrl)
{
    CHyperLink* l = Make(QStringLiteral("x"), QStringLiteral("http://x/ -a"));
    m_top->show();
    Click(l);
    // An ASSERT, not an EXPECT: with no recorded URL the test must stop before m_opened[0] reads
    // past the end.
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].host(), QStringLiteral("x"));
    // QUrl::path() returns the decoded form, so the blank compares as a plain blank and not as
    // %20.
    EXPECT_EQ(m_opened[0].path(), QStringLiteral("/ -a")) << "the blank stays inside the one URL";
    EXPECT_TRUE(l->GetVisited());
    EXPECT_TRUE(m_messages.requests().empty());

    // The same for quotes and a second blank: the click must still give exactly one URL.
    l->SetURL(QStringLiteral("https://example.org/\"q\" --x"));
    Click(l);
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_opened[1].scheme(), QStringLiteral("https"));
}

TEST_F(HyperLinkFixture, AFailedOpenWarnsAndStaysUnvisited)
{
    m_openerSays = false;
    CHyperLink* l = Make(QStringLiteral("x"), QStringLiteral("https://example.org/"));
    m_top->show();
    // Starts at 0, which differs from the expected 31, so a signal that never comes is noticed.
    int result = 0;
    QObject::connect(l, &CHyperLink::linkClicked, [&](int r) { result = r; });
    Click(l);
    // An opener that answers false is reported as code 31, both in the signal and in the text of
    // the warning, and the link keeps its unvisited state.
    EXPECT_EQ(result, 31);
    EXPECT_FALSE(l->GetVisited());
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_EQ(m_messages.requests()[0].text, hyperlink::OpenErrorMessage(31));
    EXPECT_EQ(m_messages.requests()[0].icon, gc::MsgIcon::Warning);
}

TEST_F(HyperLinkFixture, AddressesThatAreNotLinksAreNeverHandedOn)
{
    CHyperLink* l = Make(QStringLiteral("x"), QStringLiteral("file:///etc/passwd"));
    m_top->show();
    Click(l);
    EXPECT_TRUE(m_opened.empty());
    ASSERT_EQ(m_messages.requests().size(), 1u);
    // A refused address is reported with code 2, the same text as for a file that was not found,
    // and the opener is not called.
    EXPECT_EQ(m_messages.requests()[0].text, hyperlink::OpenErrorMessage(2));
    EXPECT_EQ(l->OpenLink(QStringLiteral("https://example.org/")), hyperlink::kOpenedOk);
    // Success is a value above 32, the highest code with an error text, so callers can tell the
    // two apart by comparing with 32.
    EXPECT_GT(l->OpenLink(QStringLiteral("https://example.org/")), 32);
}

TEST_F(HyperLinkFixture, AReleaseOutsideIsNoClick)
{
    CHyperLink* l = Make(QStringLiteral("x"), QStringLiteral("https://example.org/"));
    m_top->show();
    // The control is 200 x 40 at most, so (500, 500) is well outside. The press lands inside,
    // which shows that the press alone opens nothing.
    const QPointF at(2, 2), out(500, 500);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(l, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, out, out, out, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(l, &release);
    EXPECT_TRUE(m_opened.empty());
}

// ---- the About box ----

TEST_F(HyperLinkFixture, AboutBoxHoldsTwoLinks)
{
    CAboutDlg dlg;
    EXPECT_EQ(dlg.templateId(), 100);
    std::vector<QUrl> opened;
    // The hook plays the user while DoModal runs, so it must exist before that call. It has to end
    // the box itself, here with pressOk.
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        auto* web = d.itemAs<CHyperLink>(CAboutDlg::IDC_WEBLINK);
        auto* mail = d.itemAs<CHyperLink>(CAboutDlg::IDC_MAILLINK);
        // ASSERT leaves only the lambda, not the test: the checks after DoModal still run.
        ASSERT_NE(web, nullptr);
        ASSERT_NE(mail, nullptr);
        EXPECT_EQ(web->GetURL(), CAboutDlg::kWebAddress);
        EXPECT_EQ(mail->GetURL(), CAboutDlg::kMailAddress);
        EXPECT_TRUE(web->GetUnderline());
        EXPECT_TRUE(web->font().underline());
        EXPECT_EQ(web->toolTip(), CAboutDlg::kWebAddress);
        EXPECT_TRUE(d.GetDlgItemText(CAboutDlg::IDC_LINE1).startsWith(QStringLiteral("Glowcast")));
        // The openers are replaced before the clicks, so that no browser or mail program is
        // started by the test.
        for (CHyperLink* l : {web, mail})
            l->SetOpener([&](const QUrl& u) {
                opened.push_back(u);
                return true;
            });
        d.show();
        // Mail is clicked before web, and the recorded order below relies on that: opened[0] is
        // the mailto address.
        Click(mail);
        Click(web);
        d.pressOk();
    });
    EXPECT_EQ(dlg.DoModal(), gc::IDOK);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("https"));
}

TEST_F(HyperLinkFixture, ReturnInTheAboutBoxPressesOkAndSpaceOpensTheLinkThatHasTheFocus)
{
    struct Case {
        const char* what;
        int tabs; // Tab presses after the box opens
        int key;
        // Whether the key closes the box by itself; the next field is the number of links it
        // opens.
        bool ends;
        int opened;
    } const cases[] = {
        {"Return as it opens", 0, Qt::Key_Return, true, 0},
        {"Enter as it opens", 0, Qt::Key_Enter, true, 0},
        {"Return on a link", 1, Qt::Key_Return, true, 0},
        {"Space on a link", 1, Qt::Key_Space, false, 1},
    };
    for (const Case& c : cases) {
        CAboutDlg dlg;
        int opened = 0;
        bool ended = false;
        gc::ScopedModalHook hook([&](gc::Dialog& d) {
            // Both links count into the same variable, so the case holds whichever of them the Tab
            // key reaches first.
            for (CHyperLink* l : {d.itemAs<CHyperLink>(CAboutDlg::IDC_WEBLINK), d.itemAs<CHyperLink>(CAboutDlg::IDC_MAILLINK)})
                l->SetOpener([&](const QUrl&) {
                    ++opened;
                    return true;
                });
            d.show();
            d.activateWindow();
            // Makes the box the active window for Qt without waiting for the window system;
            // focusWidget() returns null while no window is active.
            QApplication::setActiveWindow(&d);
            // The focus is looked up again for each Tab, because the key has to go to the widget
            // that has the focus at that moment.
            for (int i = 0; i < c.tabs; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << c.what;
            if (c.tabs > 0)
                EXPECT_NE(qobject_cast<CHyperLink*>(focus), nullptr) << c.what;
            QTest::keyClick(focus, Qt::Key(c.key));
            // Read before the cancel below, which would end the box too and hide whether the key
            // did it.
            ended = d.ended();
            // The Space case leaves the box open, and DoModal would not return without this. That
            // is why IDCANCEL is the expected result for it.
            if (!ended)
                d.pressCancel();
        });
        EXPECT_EQ(dlg.DoModal(), c.ends ? gc::IDOK : gc::IDCANCEL) << c.what;
        EXPECT_EQ(ended, c.ends) << c.what;
        EXPECT_EQ(opened, c.opened) << c.what;
    }
}

TEST_F(HyperLinkFixture, AboutCommandRunsTheAboutBox)
{
    int runs = 0;
    gc::ScopedModalHook hook([&](gc::Dialog& d) {
        ++runs;
        EXPECT_NE(dynamic_cast<CAboutDlg*>(&d), nullptr);
        EXPECT_EQ(d.templateId(), CAboutDlg::IDD);
        d.pressOk();
    });
    theApp.OnAppAbout();
    // Guards the checks in the hook: they would not run at all if the command opened no box, and
    // the test would pass without them.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(m_messages.requests().empty());
}

} // namespace
