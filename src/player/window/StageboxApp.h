#pragma once
// The player application: its private temp folder (for the music), the language from the
// system locale, and the player window run until it closes.
#include "platform/CommandLine.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QWidget;

namespace player {

class CPlayerDlg;
class MusicBackend;

class CStageboxApp {
public:
    // Makes the temp folder (mode 0700, unique); without it music is off.
    CStageboxApp();
    // The window (and its music player) goes first, then the folder, which is removed without
    // following links.
    ~CStageboxApp();

    // The folder with a trailing '/', empty when it could not be made.
    QString TempDir() const;
    int Language() const { return m_language; }
    // Makes the window (not shown).
    CPlayerDlg& Window(std::unique_ptr<MusicBackend> music);
    // Shows the window full-screen, loads file (empty: the running program) once it has its
    // size, and runs the event loop.
    int Run(const QString& file);

    std::int32_t m_rows = 64;
    std::int32_t m_cols = 64;

private:
    QTemporaryDir m_temp;
    int m_language = 3;
    std::unique_ptr<CPlayerDlg> m_window;
};

// The About box: the icon, the name with the version, a text line and two links.
void ShowAbout(QWidget* parent, int language);

// The player's options and file argument.
gc::CommandLineSyntax StageboxCommandLine();

} // namespace player
