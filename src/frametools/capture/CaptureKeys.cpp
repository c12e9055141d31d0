/*
 * Finds the key sequences that start and stop a capture and words the texts shown about them.
 * CaptureKeyInUse reads the stored setting and falls back to the default; the two text functions
 * take the key and, for the tip, the grab result from their caller and look up nothing themselves.
 */
#include "frametools/capture/CaptureKeys.h"

#include "core/model/GlowcastApp.h"
#include "platform/LFile.h"

#include <QObject>

namespace capture {

const char* CaptureKeySetting(CaptureKey which)
{
    return which == CaptureKey::Start ? "CaptureStartKey" : "CaptureStopKey";
}

QKeySequence DefaultCaptureKey(CaptureKey which)
{
    return QKeySequence::fromString(QString::fromLatin1(which == CaptureKey::Start ? "Ctrl+Alt+F5" : "Ctrl+Alt+F7"),
                                    QKeySequence::PortableText);
}

QKeySequence CaptureKeyInUse(CaptureKey which)
{
    // The settings are read at each call, so a changed key counts from the next call on.
    const QString text = LFile(theApp.SettingsPath(), QStringLiteral("Main"))
                             .GetString(QString::fromLatin1(CaptureKeySetting(which)))
                             .trimmed();
    const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
    // The empty checks come first because seq[0] needs at least one entry. Text that Qt cannot
    // read as a key gives Key_unknown and so the default.
    return text.isEmpty() || seq.isEmpty() || seq[0].key() == Qt::Key_unknown ? DefaultCaptureKey(which) : seq;
}

namespace {

QString Action(CaptureKey which)
{
    return which == CaptureKey::Start ? QObject::tr("Start the capture") : QObject::tr("Stop the capture");
}

// Native text is for display only; the stored setting is read as portable text.
QString KeyText(const QKeySequence& key) { return key.toString(QKeySequence::NativeText); }

} // namespace

QString CaptureKeyTip(CaptureKey which, const QKeySequence& key, KeyGrab grab)
{
    switch (grab) {
    case KeyGrab::Grabbed:
        return QObject::tr("%1 (%2, also while the editor is minimised)").arg(Action(which), KeyText(key));
    case KeyGrab::NoDesktopKeys:
        return QObject::tr("%1 (the key %2 works only in an X11 session)").arg(Action(which), KeyText(key));
    case KeyGrab::UnknownKey:
        return QObject::tr("%1 (the key %2 cannot be used; choose another in Options > Settings)")
            .arg(Action(which), KeyText(key));
    case KeyGrab::HeldElsewhere:
        return QObject::tr("%1 (the key %2 is held by another program; choose another in Options > Settings)")
            .arg(Action(which), KeyText(key));
    }
    // Reached only by a value without a case above; the tip then names the action alone.
    return Action(which);
}

QString CaptureKeyHeldText(CaptureKey which, const QKeySequence& key)
{
    // The action stands in mid-sentence here, so it has its own lower-case texts in place of those
    // from Action. The key is %1 and the action %2, the reverse of the tips.
    return QObject::tr("The key %1 that should %2 is held by another program (the desktop may use it to switch "
                       "consoles), so it does nothing here. Choose another key in Options > Settings.")
        .arg(KeyText(key), which == CaptureKey::Start ? QObject::tr("start the capture") : QObject::tr("stop the capture"));
}

} // namespace capture
