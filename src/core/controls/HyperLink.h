#pragma once
// A static text that is a link: shown in the link colour (the visited colour once opened, the
// highlight colour while the pointer is over it), underlined, with a hand cursor and the
// address as its tooltip. A click opens the address (from the keyboard: Space while it has the
// focus); a failure beeps and says why.
//
// Addresses open through the desktop (QDesktopServices) as one URL, never through a command
// line, and only http, https and mailto addresses are opened. Tests replace the opener.
#include "core/controls/HyperLinkModel.h"

#include <QLabel>
#include <QUrl>

#include <functional>

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    // The show command of OpenLink (kept for its callers; windows of other programs are
    // shown as the desktop shows them).
    static constexpr int SW_SHOW = 5;

    explicit CHyperLink(QWidget* parent = nullptr);
    explicit CHyperLink(const QString& text, QWidget* parent = nullptr);
    ~CHyperLink() override;

    // The binding step, once the control has its text (run by the first show at the latest):
    // an empty address takes the text, an empty text shows the address; the link font, the
    // fit to the text, the hand cursor and the tooltip.
    void PreSubclassWindow();

    void SetURL(const QString& address);
    QString GetURL() const { return m_url; }
    void SetVisited(bool visited);
    bool GetVisited() const { return m_visited; }
    void SetUnderline(bool underline);
    bool GetUnderline() const { return m_underline; }
    void SetFitToText(bool fit) { m_fitToText = fit; }
    // Sizes the control to its text, keeping the edge its alignment names.
    void FitToText();

    // Opens an address: a value above 32 on success, else an error code for ShowOpenError.
    int OpenLink(const QString& address, int showCommand = SW_SHOW);
    // "Unable to open hyperlink:" with the text of the code, as a warning.
    void ShowOpenError(int code);

    using Opener = std::function<bool(const QUrl&)>;
    // An empty opener restores QDesktopServices::openUrl.
    void SetOpener(Opener opener);

    bool IsOver() const { return m_over; }
    // The colour the text is drawn in now.
    QColor CurrentColor() const;

signals:
    // After every click, with the result of OpenLink.
    void linkClicked(int result);

protected:
    void showEvent(QShowEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Clicked();
    void ApplyColor();
    void ApplyFont();
    void SetOver(bool over);

    QColor m_linkColor;
    QColor m_visitedColor;
    QColor m_hoverColor;
    bool m_over = false;
    bool m_visited = false;
    bool m_underline = true;
    bool m_fitToText = true;
    bool m_bound = false;
    bool m_pressed = false;
    QString m_url;
    Opener m_opener;
};
