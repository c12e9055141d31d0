// The document's Open and Save As dialog lists any folder without reading file contents:
// a folder holding a named pipe and files whose contents would name another type finishes
// listing, the event loop keeps running meanwhile, and the Type column comes from the names.
#include "core/controls/DocFileDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Opens the pipes for writing whenever somebody waits to read them (a reader blocked in open
// or read then sees the end of the data), and records that it happened. Ends the process
// when the test runs far longer than any listing takes, so that it never hangs for good.
class PipeWatchdog {
public:
    explicit PipeWatchdog(QStringList pipes) : m_pipes(std::move(pipes))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~PipeWatchdog()
    {
        m_stop = true;
        m_thread.join();
    }
    bool someoneRead() const { return m_read; }

private:
    void run()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_stop) {
            for (const QString& p : m_pipes) {
                const int fd = ::open(QFile::encodeName(p).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_read = true;
                    ::close(fd);
                }
            }
            if (std::chrono::steady_clock::now() > deadline) {
                std::fputs("DocFileDialogTest: the UI thread stayed blocked; giving up\n", stderr);
                std::_Exit(2);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    QStringList m_pipes;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_read{false};
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(DocFileDialog, ListsAFolderWithAPipeWithoutReadingContents)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    const QString pipeVid = dir.filePath(QStringLiteral("live.vid"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeVid).constData(), 0600), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(pipe).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("pipe-link"))).constData()),
              0);
    // Same (lack of) suffix, contents of different types.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("script")), "#!/bin/sh\necho hello\n"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("picture")), QByteArray("\x89PNG\r\n\x1a\n", 8)));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("blank")), QByteArray()));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));

    PipeWatchdog watchdog({pipe, pipeVid});
    CDocFileDialog d(true, dir.path() + u'/', {QStringLiteral("All files (*)")});
    auto* model = d.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QString root = QDir(dir.path()).canonicalPath();
    bool loaded = false;
    QEventLoop loop;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &loop, [&](const QString& path) {
        if (QDir(path).canonicalPath() == root) {
            loaded = true;
            loop.quit();
        }
    });
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(5);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    d.OnInitDialog();
    d.show();
    if (!loaded)
        loop.exec();
    // The listed entries get their types on the UI thread: let those updates run too.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    tick.stop();
    ASSERT_TRUE(loaded) << "the folder never finished listing";
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(watchdog.someoneRead()) << "a pipe was opened for reading";

    const QModelIndex parent = model->index(dir.path());
    const auto typeOf = [&](const char* name) {
        return model->index(dir.filePath(QString::fromLatin1(name)), 2).data().toString().toStdString();
    };
    EXPECT_GT(model->rowCount(parent), 0);
    EXPECT_FALSE(typeOf("script").empty());
    EXPECT_EQ(typeOf("script"), typeOf("blank"));
    EXPECT_EQ(typeOf("picture"), typeOf("blank"));
    EXPECT_NE(typeOf("sub"), typeOf("blank"));
}

} // namespace
