#pragma once
// Message boxes and questions, all through one call.
//
// messageBox() shows a QMessageBox with the classic button sets and answers with the classic
// numeric ids. Tests install a responder instead: it gets every request (text, caption,
// buttons, icon) and gives the answer, so no window opens. Everything runs on the UI thread.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace gc {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Warning, Question, Stop };
enum MsgAnswer : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct MessageRequest {
    QString text;
    QString caption;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    // Shown under the text, in the box itself (plain text too): what the text is about, such
    // as the file and the reason the system gave.
    QString detail;
};

using MessageResponder = std::function<int(const MessageRequest&)>;

// The answer of the leftmost button of a set: IDOK, IDYES, IDRETRY or IDABORT.
int firstAnswer(MsgButtons buttons);
// The answer that Escape or closing the box gives: IDCANCEL when the set has a Cancel button,
// IDOK for a lone OK, IDNO for Yes/No and IDABORT for Abort/Retry/Ignore (those two sets have
// no way out other than their buttons in the classic box; these are their "don't go on").
int escapeAnswer(MsgButtons buttons);
// Whether answer is one of the buttons of the set.
bool isAnswerOf(MsgButtons buttons, int answer);

// Shows the box (or asks the responder) and returns the IDxxx of the pressed button. An empty
// caption shows the application's display name. The text is shown as plain text. Without a
// parent the box belongs to the active window.
int messageBox(const QString& text, const QString& caption = {}, MsgButtons buttons = MsgButtons::Ok,
               MsgIcon icon = MsgIcon::None, QWidget* parent = nullptr);
// The same for a request with a detail.
int messageBox(const MessageRequest& request, QWidget* parent = nullptr);

// The detail of a message about a file: the path (native separators) and, on the next line,
// the reason when there is one. Several files: one such entry each, a blank line between.
QString fileDetail(const QString& path, const QString& reason = {});
// A message about a file: the program's own text as it stands (such as "Save file fail!"),
// with the file and the reason the system gave (empty when none) in the detail.
int fileMessageBox(const QString& text, const QString& path, const QString& reason = {},
                   MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::Warning, QWidget* parent = nullptr);

// The window a box or dialog asked for over parent stands over: the nearest window up from
// parent that is shown (a dialog that refuses its input or asks for a file as it starts is not
// shown yet, and a window over it would open in the corner of the screen), else the active
// window; null when there is none.
QWidget* shownOwner(QWidget* parent);

// Installs the responder that answers instead of the real box; an empty function restores the
// real QMessageBox.
void setMessageResponder(MessageResponder r);
MessageResponder messageResponder();

// For tests: installs itself as the responder for its lifetime and restores the previous one
// on destruction. Records every request. Answers come from the queue in order; when it runs
// dry, from the default answer, which is the first button of each box unless set.
class ScopedMessageResponder {
public:
    ScopedMessageResponder();
    ~ScopedMessageResponder();
    ScopedMessageResponder(const ScopedMessageResponder&) = delete;
    ScopedMessageResponder& operator=(const ScopedMessageResponder&) = delete;

    void queueAnswer(int answer);
    void setDefaultAnswer(int answer);
    // Back to answering each box with its first button.
    void clearDefaultAnswer();

    const std::vector<MessageRequest>& requests() const;
    QStringList texts() const;
    QStringList details() const;
    // Queued answers not used yet.
    int pendingAnswers() const;
    void clear(); // forgets the recorded requests and the queued answers

private:
    int answer(const MessageRequest& r);

    MessageResponder m_previous;
    std::vector<MessageRequest> m_requests;
    std::deque<int> m_queue;
    int m_default = 0; // 0: first button of each box
};

} // namespace gc
