#pragma once
// Editing a picture in the outside paint program: the picture goes as "f.bmp" into a fresh
// "Watch<n>" folder inside a private temp folder, the program starts on that file (program and
// one argument, never a shell), and every save the program makes comes back as edited(path).
//
// Everything runs on the UI thread: the program is a QProcess and the folder is watched by a
// QFileSystemWatcher, so the receiver of edited() may touch the editor's state directly.
//
// The watch lasts until stop() (or the watch object goes), not merely while the process runs:
// many programs hand the file to an instance that already runs and exit at once, and the saves
// then come later from that other process. stop() ends the program when it still runs, and
// removes the file and the folder.
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;
class QProcess;
class QTimer;

namespace gc {

// The paint program to start: `configured` when that file exists, else the first of
// kolourpaint, pinta, mtpaint and gimp found on PATH; empty when there is none.
QString paintProgramPath(const QString& configured);
// What every picture edit says when there is no paint program: how to choose one.
QString NoPaintProgramText();

class PaintEditWatch : public QObject {
    Q_OBJECT
public:
    // How long a burst of changes must be quiet before the file is read back (a program writes
    // a file in several steps).
    static constexpr int kSettleMilliseconds = 150;

    explicit PaintEditWatch(QObject* parent = nullptr);
    ~PaintEditWatch() override;

    // Writes the picture (24-bit bitmap), sets up the watch and starts the program on the file.
    // False, with the reason in *why, when the folder or the file cannot be made, the watch
    // cannot be set up or the program does not start; nothing is left behind then. A running
    // edit is stopped first.
    bool start(const QImage& picture, const QString& tempRoot, const QString& program, QString* why = nullptr);
    // The same with the file's bytes as they are to be written (a bitmap made elsewhere).
    bool startWithFile(const QByteArray& fileBytes, const QString& tempRoot, const QString& program,
                       QString* why = nullptr);
    // Ends the edit (see above); nothing when none runs.
    void stop();
    bool active() const { return !m_file.isEmpty(); }
    // The watched file and the program's process (null when no edit runs).
    QString filePath() const { return m_file; }
    QProcess* process() const { return m_process; }

signals:
    // The program saved the file (once per burst of writes).
    void edited(const QString& path);

private:
    void onChange();
    void settle();

    QFileSystemWatcher* m_watcher = nullptr;
    QProcess* m_process = nullptr;
    QTimer* m_settle = nullptr;
    QString m_folder;
    QString m_file;
    QDateTime m_lastModified;
    qint64 m_lastSize = -1;
};

} // namespace gc
