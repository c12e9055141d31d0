#pragma once
// The About box: the program's name and version, what it is for, and two links (the web
// site and the e-mail address).
#include "core/controls/HyperLink.h"
#include "platform/ui/Dialog.h"

class CAboutDlg : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 100,
        IDC_WEBLINK = 1060,
        IDC_MAILLINK = 1061,
        IDC_LINE1 = 1200,
        IDC_LINE2 = 1201,
        IDC_WEBLABEL = 1202,
    };
    // The two addresses.
    static const QString kWebAddress;
    static const QString kMailAddress;

    explicit CAboutDlg(QWidget* parent = nullptr);

    CHyperLink* m_webLink = nullptr;
    CHyperLink* m_mailLink = nullptr;

    bool OnInitDialog() override;
};
