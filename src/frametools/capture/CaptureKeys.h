#pragma once
// The two keys that start and stop the screen capture from anywhere on the desktop: kept in the
// settings ("CaptureStartKey", "CaptureStopKey" of section "Main", in Qt's portable key text),
// chosen in Options > Settings, shown in the capture dialog's tooltips.
#include <QKeySequence>
#include <QString>

namespace capture {

enum class CaptureKey { Start, Stop };

// The settings name and the key used while none is set (or the one set cannot be read).
const char* CaptureKeySetting(CaptureKey which);
QKeySequence DefaultCaptureKey(CaptureKey which);
// The key in use, from the settings file.
QKeySequence CaptureKeyInUse(CaptureKey which);

// What became of grabbing a key on the desktop.
enum class KeyGrab { Grabbed, NoDesktopKeys, UnknownKey, HeldElsewhere };

// The tooltip of the Start or Stop button: the key, or why it does not work.
QString CaptureKeyTip(CaptureKey which, const QKeySequence& key, KeyGrab grab);
// The message when another program holds the key.
QString CaptureKeyHeldText(CaptureKey which, const QKeySequence& key);

} // namespace capture
