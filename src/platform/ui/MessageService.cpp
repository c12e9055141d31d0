/*
 * Turns a message request into a numeric answer, taken from an installed responder or from a
 * QMessageBox. The convenience calls build a MessageRequest and end in the messageBox() overload
 * that takes one, which chooses between the two. For the real box, answersOf() lists the ids of a
 * button set and kButtons maps ids to Qt buttons and back. ScopedMessageResponder installs itself
 * as the responder, records each request and answers from its queue, its default or the set's
 * first button.
 */
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

namespace gc {

namespace {
MessageResponder& responder()
{
    static MessageResponder r;
    return r;
}

struct ButtonMap {
    QMessageBox::StandardButton button;
    int answer;
};
constexpr ButtonMap kButtons[] = {
    {QMessageBox::Ok, IDOK},         {QMessageBox::Cancel, IDCANCEL}, {QMessageBox::Abort, IDABORT},
    {QMessageBox::Retry, IDRETRY},   {QMessageBox::Ignore, IDIGNORE}, {QMessageBox::Yes, IDYES},
    {QMessageBox::No, IDNO},
};

QMessageBox::StandardButton buttonOf(int answer)
{
    for (const ButtonMap& m : kButtons)
        if (m.answer == answer)
            return m.button;
    // NoButton is zero, so or-ing it into a button set adds nothing.
    return QMessageBox::NoButton;
}

int answerOf(QMessageBox::StandardButton b)
{
    for (const ButtonMap& m : kButtons)
        if (m.button == b)
            return m.answer;
    // Zero is none of the IDxxx values, so showRealBox() can read it as no answer.
    return 0;
}

// The order matters: firstAnswer() takes the front, which also becomes the default button. A list
// must not be empty, since front() needs an element.
std::vector<int> answersOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return {IDOK};
    case MsgButtons::OkCancel: return {IDOK, IDCANCEL};
    case MsgButtons::YesNo: return {IDYES, IDNO};
    case MsgButtons::YesNoCancel: return {IDYES, IDNO, IDCANCEL};
    case MsgButtons::RetryCancel: return {IDRETRY, IDCANCEL};
    case MsgButtons::AbortRetryIgnore: return {IDABORT, IDRETRY, IDIGNORE};
    }
    return {IDOK};
}

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Stop: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

int showRealBox(const MessageRequest& r, QWidget* parent)
{
    QMessageBox box(shownOwner(parent));
    // Set so that characters such as "<" in a message or a file name appear as typed instead of
    // being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(r.text);
    if (!r.detail.isEmpty())
        box.setInformativeText(r.detail);
    box.setWindowTitle(r.caption.isEmpty() ? QGuiApplication::applicationDisplayName() : r.caption);
    box.setIcon(iconOf(r.icon));
    QMessageBox::StandardButtons set;
    // Combining flags drops the order of the list; Qt places the buttons by the platform's own
    // layout.
    for (int a : answersOf(r.buttons))
        set |= buttonOf(a);
    box.setStandardButtons(set);
    box.setDefaultButton(buttonOf(firstAnswer(r.buttons)));
    const int esc = escapeAnswer(r.buttons);
    // Naming the button keeps Escape in step with escapeAnswer().
    box.setEscapeButton(buttonOf(esc));
    box.exec();
    // clickedButton() is the escape button after Escape or closing the window.
    const int answer = box.clickedButton() ? answerOf(box.standardButton(box.clickedButton())) : 0;
    // When no known button was clicked, the box counts as escaped.
    return answer ? answer : esc;
}
} // namespace

QWidget* shownOwner(QWidget* parent)
{
    // window() gives the top-level widget itself, so each round steps to that window's parent. For
    // a control in a hidden dialog over a shown main window, the first test fails, the step
    // reaches the main window and the loop stops there. A null parent skips the loop.
    while (parent && !parent->window()->isVisible())
        parent = parent->window()->parentWidget();
    return parent ? parent : QApplication::activeWindow();
}

int firstAnswer(MsgButtons buttons)
{
    return answersOf(buttons).front();
}

int escapeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return IDOK;
    case MsgButtons::YesNo: return IDNO;
    case MsgButtons::AbortRetryIgnore: return IDABORT;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: return IDCANCEL;
    }
    return IDCANCEL;
}

bool isAnswerOf(MsgButtons buttons, int answer)
{
    for (int a : answersOf(buttons))
        if (a == answer)
            return true;
    return false;
}

int messageBox(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon, QWidget* parent)
{
    return messageBox(MessageRequest{text, caption, buttons, icon, {}}, parent);
}

int messageBox(const MessageRequest& request, QWidget* parent)
{
    // A copy, so that a responder that replaces itself while answering stays alive.
    if (const MessageResponder answer = responder())
        return answer(request);
    return showRealBox(request, parent);
}

QString fileDetail(const QString& path, const QString& reason)
{
    QString out = QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        out += u'\n' + reason;
    return out;
}

int fileMessageBox(const QString& text, const QString& path, const QString& reason, MsgButtons buttons, MsgIcon icon,
                   QWidget* parent)
{
    // The caption is left empty, so the real box shows the application's display name.
    return messageBox(MessageRequest{text, {}, buttons, icon, fileDetail(path, reason)}, parent);
}

void setMessageResponder(MessageResponder r)
{
    responder() = std::move(r);
}

MessageResponder messageResponder()
{
    // Returns a copy, which a caller can keep and install again later.
    return responder();
}

ScopedMessageResponder::ScopedMessageResponder()
    : m_previous(messageResponder())
{
    // The lambda holds this object's address, so the object must stay in place while installed.
    // The previous responder was already saved by the initializer; installing first would save
    // this lambda instead.
    setMessageResponder([this](const MessageRequest& r) { return answer(r); });
}

ScopedMessageResponder::~ScopedMessageResponder()
{
    // Puts back what was installed at construction, so nested instances must be destroyed in
    // reverse order.
    setMessageResponder(std::move(m_previous));
}

void ScopedMessageResponder::queueAnswer(int answer)
{
    // Answers are returned as queued and not compared with the button set, so queue them in the
    // order the boxes will appear.
    m_queue.push_back(answer);
}

void ScopedMessageResponder::setDefaultAnswer(int answer)
{
    m_default = answer;
}

void ScopedMessageResponder::clearDefaultAnswer()
{
    // Zero marks the default as unset, as it is no IDxxx value.
    m_default = 0;
}

const std::vector<MessageRequest>& ScopedMessageResponder::requests() const
{
    // The vector grows with later requests, so a reference to one of its elements should not be
    // kept across another message.
    return m_requests;
}

QStringList ScopedMessageResponder::texts() const
{
    QStringList out;
    out.reserve(int(m_requests.size()));
    for (const MessageRequest& r : m_requests)
        out << r.text;
    return out;
}

QStringList ScopedMessageResponder::details() const
{
    QStringList out;
    out.reserve(int(m_requests.size()));
    for (const MessageRequest& r : m_requests)
        out << r.detail;
    return out;
}

int ScopedMessageResponder::pendingAnswers() const
{
    return int(m_queue.size());
}

void ScopedMessageResponder::clear()
{
    // The default answer and the installed responder stay as they are.
    m_requests.clear();
    m_queue.clear();
}

int ScopedMessageResponder::answer(const MessageRequest& r)
{
    m_requests.push_back(r);
    // The queue goes before the default: with IDNO queued and IDYES as default, the first box gets
    // IDNO and the next ones IDYES.
    if (!m_queue.empty()) {
        const int a = m_queue.front();
        m_queue.pop_front();
        return a;
    }
    return m_default ? m_default : firstAnswer(r.buttons);
}

} // namespace gc
