// The paint-program edit: the picture goes out as "f.bmp" in a watch folder of its own, the
// program gets the file as its one argument, and saves come back, also when the program hands
// the file over and exits at once (the save then comes later from elsewhere).
#include "platform/PaintEditWatch.h"

#include "platform/Bmp.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

QImage Filled(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Runs the event loop until done() holds (at most 20 s).
bool WaitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 400 && !done(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

} // namespace

TEST(PaintEditWatch, AProgramThatHandsOverAndExitsAtOnceStillBringsTheEditBack)
{
    gctest::ScratchDir temp, files;
    files.write(QStringLiteral("edited.bmp"), gc::encodeBmp(Filled(4, 3, 0xFFFFFFFFu), 24));
    files.write(QStringLiteral("again.bmp"), gc::encodeBmp(Filled(5, 3, 0xFF00FF00u), 24));
    // Like a program that passes the file to a running instance: it exits with 0 at once, and
    // the other process writes the file later, once in place and once through a rename.
    const QString program = gctest::writeScript(files, QStringLiteral("paint.sh"),
                                   QStringLiteral("echo \"$1\" > '%1'\n"
                                                  "( while [ ! -f '%2' ]; do sleep 0.1; done\n"
                                                  "  cat '%3' > \"$1\"\n"
                                                  "  while [ ! -f '%4' ]; do sleep 0.1; done\n"
                                                  "  cp '%5' \"$1.tmp\" && mv \"$1.tmp\" \"$1\" ) &\n"
                                                  "exit 0")
                                       .arg(files.file(QStringLiteral("argument")), files.file(QStringLiteral("go1")),
                                            files.file(QStringLiteral("edited.bmp")), files.file(QStringLiteral("go2")),
                                            files.file(QStringLiteral("again.bmp"))));
    gc::PaintEditWatch watch;
    QStringList edited;
    QObject::connect(&watch, &gc::PaintEditWatch::edited, [&](const QString& path) { edited << path; });
    QString why;
    ASSERT_TRUE(watch.start(Filled(6, 2, 0xFF000000u), temp.path(), program, &why)) << why.toStdString();
    const QString file = watch.filePath();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("f.bmp"));
    EXPECT_TRUE(QFileInfo(file).dir().dirName().startsWith(QStringLiteral("Watch")));
    EXPECT_EQ(QFileInfo(QFileInfo(file).path()).path(), QFileInfo(temp.path()).absoluteFilePath());
    EXPECT_EQ(QImage(file).size(), QSize(6, 2)); // the picture went out
    ASSERT_TRUE(watch.process()->waitForFinished(10000));
    EXPECT_EQ(watch.process()->exitCode(), 0);
    EXPECT_EQ(files.read(QStringLiteral("argument")).trimmed(), file.toUtf8()); // one argument: the file
    EXPECT_TRUE(watch.active()); // the exit does not end the watch

    files.write(QStringLiteral("go1"), "1");
    ASSERT_TRUE(WaitUntil([&] { return edited.size() >= 1; }));
    EXPECT_EQ(edited.at(0), file);
    EXPECT_EQ(QImage(file).size(), QSize(4, 3));

    files.write(QStringLiteral("go2"), "1");
    ASSERT_TRUE(WaitUntil([&] { return edited.size() >= 2; }));
    EXPECT_EQ(QImage(file).size(), QSize(5, 3));

    const QString folder = QFileInfo(file).path();
    watch.stop();
    EXPECT_FALSE(watch.active());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(PaintEditWatch, StopEndsAProgramThatStillRuns)
{
    gctest::ScratchDir temp, files;
    const QString program = gctest::writeScript(files, QStringLiteral("slow.sh"), QStringLiteral("exec sleep 600"));
    gc::PaintEditWatch watch;
    ASSERT_TRUE(watch.start(Filled(2, 2, 0xFF000000u), temp.path(), program));
    QProcess* p = watch.process();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->state(), QProcess::Running);
    watch.stop();
    EXPECT_EQ(watch.process(), nullptr);
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(PaintEditWatch, FailuresLeaveNothingBehind)
{
    gctest::ScratchDir temp;
    gc::PaintEditWatch watch;
    struct Row {
        const char* what;
        QImage picture;
        QString root;
        QString program;
    };
    const std::vector<Row> rows{
        {"no program", Filled(2, 2, 0xFF000000u), temp.path(), QString()},
        {"program missing", Filled(2, 2, 0xFF000000u), temp.path(), temp.file(QStringLiteral("no-such-program"))},
        {"no picture", QImage(), temp.path(), QStringLiteral("/bin/true")},
        {"no temp folder", Filled(2, 2, 0xFF000000u), temp.file(QStringLiteral("missing")), QStringLiteral("/bin/true")},
    };
    for (const Row& r : rows) {
        QString why;
        EXPECT_FALSE(watch.start(r.picture, r.root, r.program, &why)) << r.what;
        EXPECT_FALSE(why.isEmpty()) << r.what;
        EXPECT_FALSE(watch.active()) << r.what;
        EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << r.what;
    }
}

TEST(PaintEditWatch, TheConfiguredProgramComesFirstWhenItExists)
{
    gctest::ScratchDir dir;
    dir.write(QStringLiteral("mypaint"), "x");
    EXPECT_EQ(gc::paintProgramPath(dir.file(QStringLiteral("mypaint"))), dir.file(QStringLiteral("mypaint")));
    // A configured program that is not there falls back to the ones on PATH (or none).
    const QString fallback = gc::paintProgramPath(dir.file(QStringLiteral("gone")));
    EXPECT_NE(fallback, dir.file(QStringLiteral("gone")));
}
