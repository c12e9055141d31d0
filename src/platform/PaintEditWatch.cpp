/*
 * Hands a picture to an outside program through a temporary file and reports each new state of
 * that file. startWithFile() builds the folder, file, watcher and process in that order, and a
 * failure at any step goes through stop(), which takes down whatever exists. Afterwards watcher
 * signals reach onChange(), which restarts the m_settle timer, and its timeout runs settle(),
 * which compares the file with the last known time and size before it emits edited().
 */
#include "platform/PaintEditWatch.h"

#include "platform/Bmp.h"
#include "platform/ByteStream.h"
#include "platform/CrtRandom.h"
#include "platform/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace gc {

QString paintProgramPath(const QString& configured)
{
    if (!configured.isEmpty() && QFileInfo(configured).isFile())
        return configured;
    for (const char* name : {"kolourpaint", "pinta", "mtpaint", "gimp"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString NoPaintProgramText()
{
    return QObject::tr("No paint program is set or found. Choose one in Options > Settings (\"Paint program:\"), "
                       "or install kolourpaint, pinta, mtpaint or gimp.");
}

PaintEditWatch::PaintEditWatch(QObject* parent) : QObject(parent)
{
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMilliseconds);
    connect(m_settle, &QTimer::timeout, this, &PaintEditWatch::settle);
}

PaintEditWatch::~PaintEditWatch()
{
    // The watcher and process are children of this object, but the folder on disk is not and has
    // to be removed here.
    stop();
}

bool PaintEditWatch::start(const QImage& picture, const QString& tempRoot, const QString& program, QString* why)
{
    if (picture.isNull()) {
        stop();
        if (why)
            *why = tr("There is no picture to edit.");
        return false;
    }
    return startWithFile(encodeBmp(picture, 24), tempRoot, program, why);
}

bool PaintEditWatch::startWithFile(const QByteArray& fileBytes, const QString& tempRoot, const QString& program,
                                   QString* why)
{
    stop();
    // Callers build the text from m_folder, m_file or m_process before stop() clears them, so the
    // reason outlives the cleanup.
    auto fail = [&](const QString& text) {
        if (why)
            *why = text;
        stop();
        return false;
    };
    if (fileBytes.isEmpty())
        return fail(tr("There is no picture to edit."));
    if (program.isEmpty())
        return fail(NoPaintProgramText());
    if (tempRoot.isEmpty() || !QFileInfo(tempRoot).isDir())
        return fail(tr("The temporary folder is missing."));

    // A fresh folder of its own: "Watch" and a number, as many tries as it takes.
    crtSrandTime();
    const QDir root(tempRoot);
    // Gives up after 100 numbers. m_folder is set only after mkdir() succeeded, so stop() cannot
    // remove a folder that was there before.
    for (int attempt = 0; attempt < 100 && m_folder.isEmpty(); ++attempt) {
        const QString name = QStringLiteral("Watch%1").arg(crtRand());
        if (!root.exists(name) && root.mkdir(name))
            m_folder = root.filePath(name);
    }
    if (m_folder.isEmpty())
        return fail(tr("The folder for the edit could not be made in %1.").arg(tempRoot));
    m_file = QDir(m_folder).filePath(QStringLiteral("f.bmp"));
    if (!writeFileAtomic(m_file, fileBytes))
        return fail(tr("The picture could not be written to %1.").arg(m_file));
    // The state of our own write is the baseline; without it settle() would report that write as
    // an edit.
    const QFileInfo written(m_file);
    m_lastModified = written.lastModified();
    m_lastSize = written.size();

    m_watcher = new QFileSystemWatcher(this);
    // The folder catches saves that replace the file (write elsewhere, then rename); the file
    // catches saves in place.
    if (!m_watcher->addPath(m_folder))
        return fail(tr("The folder %1 cannot be watched.").arg(m_folder));
    // The result is not needed: the folder is watched already, and onChange() adds the file again
    // when it is absent from the watch.
    m_watcher->addPath(m_file);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &PaintEditWatch::onChange);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &PaintEditWatch::onChange);

    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments({m_file});
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->start();
    // Blocks the calling thread until the program has started or failed to.
    if (!m_process->waitForStarted())
        return fail(tr("The paint program %1 could not be started: %2").arg(program, m_process->errorString()));
    return true;
}

// Can be called in any state, half-built or idle, since each part is checked and then reset. The
// program is ended before its folder is removed. It is first asked to end, then killed after 2
// seconds, so the call may block for about 4 seconds.
void PaintEditWatch::stop()
{
    m_settle->stop();
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(2000)) {
                m_process->kill();
                m_process->waitForFinished(2000);
            }
        }
        delete m_process;
        m_process = nullptr;
    }
    delete m_watcher;
    m_watcher = nullptr;
    if (!m_folder.isEmpty())
        removeTree(m_folder, true);
    m_folder.clear();
    m_file.clear();
    m_lastSize = -1;
}

void PaintEditWatch::onChange()
{
    if (!m_watcher)
        return;
    // A replaced file drops out of the watch: take the new one in again.
    if (QFileInfo::exists(m_file) && !m_watcher->files().contains(m_file))
        m_watcher->addPath(m_file);
    // Starting a running timer begins the interval again: changes at 0, 100 and 200 ms give one
    // settle() at about 350 ms.
    m_settle->start();
}

void PaintEditWatch::settle()
{
    if (m_file.isEmpty())
        return;
    const QFileInfo now(m_file);
    if (!now.exists() || now.size() <= 0)
        return; // mid-save: the next change comes
    // The folder also reports changes to other files in it; those leave both values as they were.
    if (now.lastModified() == m_lastModified && now.size() == m_lastSize)
        return;
    // Stored before the signal, so that a receiver that starts a new edit does not have its
    // baseline overwritten.
    m_lastModified = now.lastModified();
    m_lastSize = now.size();
    emit edited(m_file);
}

} // namespace gc
