/*
 * Builds the About box in code and then makes its two links work. The constructor creates the
 * widgets, lays them out and registers most of them by id through setItem. OnInitDialog relies on
 * that: it gives the link widgets their targets and looks up the OK button by id to focus it.
 */
#include "core/controls/AboutDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#ifndef GLOWCAST_VERSION
// Used when the build defines no version. A replacement must also be a string literal, since
// QStringLiteral needs one.
#define GLOWCAST_VERSION "0"
#endif

const QString CAboutDlg::kWebAddress = QStringLiteral("https://glowcast.example.org/");
const QString CAboutDlg::kMailAddress = QStringLiteral("mailto:support@glowcast.example.org");

CAboutDlg::CAboutDlg(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("About Glowcast"));
    // Passing the dialog as parent installs the layout on it. Widgets placed in it or in its
    // nested layouts become the dialog's children, which is why they are created without a parent
    // and not deleted here.
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(16, 16, 16, 12);
    top->setSpacing(14);
    auto* icon = new QLabel;
    QIcon appIcon = QApplication::windowIcon();
    // An application that has set no window icon gives a null one, so the style's information icon
    // fills the place.
    if (appIcon.isNull())
        appIcon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    icon->setPixmap(appIcon.pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    top->addWidget(icon);

    auto* body = new QVBoxLayout;
    top->addLayout(body, 1);
    auto* line1 = new QLabel(tr("Glowcast %1").arg(QStringLiteral(GLOWCAST_VERSION)));
    // font() gives a read-only reference, so a copy is changed and set back.
    QFont bold = line1->font();
    bold.setBold(true);
    line1->setFont(bold);
    setItem(IDC_LINE1, line1);
    auto* line2 = new QLabel(tr("Authoring of effects for LED lighting installations."));
    setItem(IDC_LINE2, line2);
    body->addWidget(line1);
    body->addWidget(line2);

    body->addSpacing(6);
    auto* links = new QGridLayout;
    body->addLayout(links);
    auto* webLabel = new QLabel(tr("Web:"));
    setItem(IDC_WEBLABEL, webLabel);
    // The text shown carries no scheme; the full address is set separately in OnInitDialog.
    m_webLink = new CHyperLink(QStringLiteral("glowcast.example.org"));
    setItem(IDC_WEBLINK, m_webLink);
    auto* mailLabel = new QLabel(tr("E-mail:"));
    m_mailLink = new CHyperLink(QStringLiteral("support@glowcast.example.org"));
    setItem(IDC_MAILLINK, m_mailLink);
    links->addWidget(webLabel, 0, 0);
    links->addWidget(m_webLink, 0, 1, Qt::AlignLeft);
    links->addWidget(mailLabel, 1, 0);
    links->addWidget(m_mailLink, 1, 1, Qt::AlignLeft);
    links->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr("OK"));
    // Enter then presses this button.
    ok->setDefault(true);
    setItem(gc::IDOK, ok);
    connect(ok, &QPushButton::clicked, this, &gc::Dialog::pressOk);
    buttons->addWidget(ok);
    // The stretch takes up spare height and keeps the button row at the bottom.
    body->addStretch(1);
    body->addSpacing(8);
    body->addLayout(buttons);
}

bool CAboutDlg::OnInitDialog()
{
    m_webLink->PreSubclassWindow();
    m_mailLink->PreSubclassWindow();
    m_webLink->SetURL(kWebAddress);
    m_webLink->SetUnderline(true);
    m_mailLink->SetURL(kMailAddress);
    m_mailLink->SetUnderline(true);
    // The box opens on its OK button (the links come after it in the Tab order).
    if (QWidget* ok = item(gc::IDOK))
        ok->setFocus();
    return true;
}
