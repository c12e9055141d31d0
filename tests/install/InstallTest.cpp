// The build installed as a distribution would lay it out, into a scratch prefix (cmake
// --install of the build tree this test runs in), then the installed programs run from there:
// the editor offscreen, driven by the install probe plug-in, finds its particle picture and its
// guide in the installed data folder and exports a player from the installed template; both
// programs answer --help and --version without a display; the Flash renderer's helper renders
// with the installed Ruffle; the desktop entries validate and the file types are known once the
// prefix's MIME database is read.
#include "core/model/FrameManager.h"
#include "frametools/flash/RuffleSwfSource.h"
#include "frametools/flash/SwfWriter.h"
#include "player/PlayerTrailer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct ProcessRun {
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
};

ProcessRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env, int timeoutMs = 60000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProcessRun r;
    if (!p.waitForStarted(timeoutMs))
        return r;
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// A run with no display at all and private home and XDG folders under home.
QProcessEnvironment bareEnvironment(const QString& home)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The sanitizer build: leaks of system libraries at exit are not this test's subject.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<gctest::ScratchDir>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DESTDIR"));
        const ProcessRun r = run(QStringLiteral(GC_CMAKE_COMMAND),
                          {QStringLiteral("--install"), QStringLiteral(GC_BUILD_DIR), QStringLiteral("--prefix"),
                           s_prefix->path()},
                          env, 240000);
        s_installed = r.exitCode == 0;
        s_installLog = r.out + r.err;
    }
    static void TearDownTestSuite() { s_prefix.reset(); }
    void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog.toStdString(); }

    static QString prefix(const QString& rel) { return s_prefix->path() + u'/' + rel; }

    static std::unique_ptr<gctest::ScratchDir> s_prefix;
    static bool s_installed;
    static QString s_installLog;
};
std::unique_ptr<gctest::ScratchDir> Installed::s_prefix;
bool Installed::s_installed = false;
QString Installed::s_installLog;

} // namespace

TEST_F(Installed, TheFilesLieWhereADistributionPutsThem)
{
    for (const char* rel : {"bin/glowcast", "bin/stagebox", "share/glowcast/CtrlType.ini", "share/glowcast/particle.bmp",
                            "share/glowcast/guide/index.html", "share/glowcast/guide/keys-frames.html",
                            "share/glowcast/guide/style.css", "share/applications/glowcast.desktop",
                            "share/applications/stagebox.desktop", "share/mime/packages/glowcast-mime.xml",
                            "share/icons/hicolor/scalable/apps/glowcast.svg",
                            "share/icons/hicolor/scalable/apps/stagebox.svg"})
        EXPECT_TRUE(QFileInfo(prefix(QString::fromLatin1(rel))).isFile()) << rel;
    EXPECT_TRUE(QFileInfo(prefix(QStringLiteral("bin/glowcast"))).isExecutable());
    // Every PNG size of the hicolor theme, of its own size.
    for (const char* icon : {"glowcast", "stagebox"})
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QImage png(prefix(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(QLatin1String(icon))));
            EXPECT_EQ(png.size(), QSize(size, size)) << icon << " " << size;
        }
}

TEST_F(Installed, TheFlashRendererRunsFromTheInstalledDataFolder)
{
    const QString flashDir = prefix(QStringLiteral("share/glowcast/flash/"));
    for (const char* rel : {"render-swf.mjs", "package.json", "package-lock.json", "node_modules/@ruffle-rs/ruffle/ruffle.js"})
        EXPECT_TRUE(QFileInfo(flashDir + QLatin1String(rel)).isFile()) << rel;
    QDirIterator maps(flashDir, {QStringLiteral("*.map")}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(maps.hasNext()) << "no source maps are installed";

    // The installed helper with the installed Ruffle renders the first frames of a movie.
    gctest::ScratchDir work;
    work.write(QStringLiteral("m.swf"), swftest::MovingRectMovie({}));
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("profile")));
    const flash::RufflePaths found = flash::FindRuffle();
    ASSERT_FALSE(found.node.isEmpty() || found.chromium.isEmpty()) << "run scripts/install-deps";
    QProcess p;
    p.start(found.node, {flashDir + QStringLiteral("render-swf.mjs"), QStringLiteral("--chromium"), found.chromium,
                         QStringLiteral("--movie"), work.file(QStringLiteral("m.swf")), QStringLiteral("--width"),
                         QStringLiteral("150"), QStringLiteral("--height"), QStringLiteral("100"),
                         QStringLiteral("--rate"), QStringLiteral("10"), QStringLiteral("--frames"), QStringLiteral("3"),
                         QStringLiteral("--profile"), work.file(QStringLiteral("profile"))});
    ASSERT_TRUE(p.waitForStarted(10000));
    const bool finished = p.waitForFinished(60000);
    if (!finished)
        p.kill();
    ASSERT_TRUE(finished);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput().size(), 3 * 150 * 100 * 4);
}

TEST_F(Installed, TheDesktopEntriesValidate)
{
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validate.isEmpty()) << "desktop-file-validate (desktop-file-utils) is not installed";
    for (const char* entry : {"glowcast.desktop", "stagebox.desktop"}) {
        const ProcessRun r = run(validate, {prefix(QStringLiteral("share/applications/") + QLatin1String(entry))},
                          QProcessEnvironment::systemEnvironment());
        EXPECT_EQ(r.exitCode, 0) << entry << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty() && r.err.isEmpty()) << entry << r.out.toStdString() << r.err.toStdString();
    }
}

TEST_F(Installed, XdgMimeNamesTheFileTypes)
{
    gctest::ScratchDir files;
    const QString mimeDb = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    ASSERT_FALSE(mimeDb.isEmpty() || xdgMime.isEmpty()) << "shared-mime-info and xdg-utils are needed";
    ASSERT_EQ(run(mimeDb, {prefix(QStringLiteral("share/mime"))}, QProcessEnvironment::systemEnvironment()).exitCode, 0);

    QByteArray cfg(8010, '\0');
    cfg[0] = 1;
    cfg.replace(8000, 4, "SCU4");
    files.write(QStringLiteral("show.vid"), QByteArray("qoxa\x01", 5) + QByteArray(20, '\0'));
    files.write(QStringLiteral("hall.scu"), QByteArray("SCU4") + QByteArray(20, '\0'));
    files.write(QStringLiteral("hall.cfg"), cfg);
    files.write(QStringLiteral("other.cfg"), "key=value\n");
    struct Case {
        const char* file;
        const char* type;
    } cases[] = {{"show.vid", "application/x-glowcast-vid"},
                 {"hall.scu", "application/x-glowcast-scu"},
                 {"hall.cfg", "application/x-glowcast-cfg"},
                 {"other.cfg", "text/plain"}};
    // The types as a desktop without its own MIME service sees them: from the prefix's data.
    QProcessEnvironment env = bareEnvironment(files.path());
    env.insert(QStringLiteral("XDG_DATA_DIRS"), prefix(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
    for (const Case& c : cases) {
        const ProcessRun r = run(xdgMime, {QStringLiteral("query"), QStringLiteral("filetype"), files.file(QString::fromLatin1(c.file))}, env);
        EXPECT_EQ(r.exitCode, 0) << c.file << r.err.toStdString();
        EXPECT_EQ(r.out.trimmed().toStdString(), c.type) << c.file;
    }
}

TEST_F(Installed, HelpAndVersionPrintWithoutADisplay)
{
    gctest::ScratchDir home;
    const QProcessEnvironment env = bareEnvironment(home.path());
    ASSERT_FALSE(env.contains(QStringLiteral("DISPLAY")) || env.contains(QStringLiteral("QT_QPA_PLATFORM")));
    struct Case {
        const char* program;
        const char* option;
        int exitCode;
        const char* out; // what standard output starts with, or standard error for exit code 2
    } cases[] = {
        {"glowcast", "--version", 0, "glowcast " GC_PROJECT_VERSION "\n"},
        {"stagebox", "--version", 0, "stagebox " GC_PROJECT_VERSION "\n"},
        {"glowcast", "--help", 0, "Usage: "},
        {"stagebox", "--help", 0, "Usage: "},
        {"glowcast", "--no-such-option", 2, "glowcast: Unknown option 'no-such-option'."},
        {"stagebox", "-z", 2, "stagebox: Unknown option 'z'."},
    };
    for (const Case& c : cases) {
        const ProcessRun r = run(prefix(QStringLiteral("bin/") + QLatin1String(c.program)), {QString::fromLatin1(c.option)}, env);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.program << " " << c.option << r.err.toStdString();
        const QString& shown = c.exitCode == 0 ? r.out : r.err;
        EXPECT_TRUE(shown.startsWith(QString::fromLatin1(c.out))) << c.program << " " << c.option << ": " << shown.toStdString();
        EXPECT_TRUE((c.exitCode == 0 ? r.err : r.out).isEmpty()) << c.program << " " << c.option;
        if (QByteArray(c.option) == "--help" || c.exitCode == 2)
            EXPECT_TRUE(shown.contains(QStringLiteral("[options] [file]"))) << shown.toStdString();
    }
    // Nothing was written: no window, no settings.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("config/Glowcast"))));
}

TEST_F(Installed, TheInstalledEditorMakesParticlesAndExportsAPlayerFromItsTemplate)
{
    gctest::ScratchDir home;
    gctest::ScratchDir out;
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("run"))));
    QFile::setPermissions(home.file(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = bareEnvironment(home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(GC_INSTALL_PROBE_DIR));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("gcinstallprobe"));
    env.insert(QStringLiteral("GC_INSTALL_PROBE_OUT"), out.path());
    // Only the installed data: no copy beside the program and none in the system's folders.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), home.file(QStringLiteral("nowhere")));
    const ProcessRun r = run(prefix(QStringLiteral("bin/glowcast")), {}, env, 240000);
    const QString log = QString::fromUtf8(out.read(QStringLiteral("probe.log")));
    ASSERT_TRUE(r.finished) << log.toStdString() << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = log.split(u'\n', Qt::SkipEmptyParts);

    // The walk as the probe saw it: the picture shown in the particle dialog, the export, the
    // guide opened from the installed data folder by F1, and no message but the export's report
    // and the save question.
    EXPECT_TRUE(lines.contains(QStringLiteral("particle picture: shown"))) << log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("opened: ") +
                               QUrl::fromLocalFile(prefix(QStringLiteral("share/glowcast/guide/index.html"))).toString()))
        << log.toStdString();
    QStringList messages = lines.filter(QRegularExpression(QStringLiteral("^(message|unexpected window): ")));
    EXPECT_EQ(messages, (QStringList{QStringLiteral("message: The player was written to \"%1\".")
                                         .arg(QDir::toNativeSeparators(out.file(QStringLiteral("Effect.player")))),
                                     QStringLiteral("message: Save changes to Untitled?")}))
        << log.toStdString();

    // The player: the installed template, then an effect whose particle frames are not black.
    const QString player = out.file(QStringLiteral("Effect.player"));
    ASSERT_TRUE(QFileInfo::exists(player)) << log.toStdString();
    EXPECT_TRUE(QFileInfo(player).isExecutable());
    QFile templ(prefix(QStringLiteral("bin/stagebox")));
    ASSERT_TRUE(templ.open(QIODevice::ReadOnly));
    const QByteArray templateBytes = templ.readAll();
    QFile exported(player);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.read(templateBytes.size()), templateBytes);
    playerfile::PlayerFile file;
    ASSERT_TRUE(file.open(player));
    playerfile::PlayerEffect effect;
    ASSERT_EQ(playerfile::ReadTrailer(file.bytes(), effect), playerfile::ReadResult::Ok);
    ASSERT_GE(effect.sets.GetCount(), 1);
    const CFrameList* frames = effect.sets.Frames(0);
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->size(), 101) << "the first frame and the particle effect's 100";
    int lit = 0;
    for (int i = 0; i < frames->size(); ++i) {
        const CFrameData& f = *frames->at(i);
        if (!f.HasBody())
            continue;
        for (std::size_t b = 0; b < f.BodyBytes(); ++b)
            if (f.Body()[b] != 0) {
                ++lit;
                break;
            }
    }
    EXPECT_GT(lit, 50) << "frames with a lit lamp";
    // The exported player runs: it is a stagebox.
    const ProcessRun version = run(player, {QStringLiteral("--version")}, bareEnvironment(home.path()));
    EXPECT_EQ(version.out, QStringLiteral("stagebox " GC_PROJECT_VERSION "\n"));

    // The installed editor keeps its files in the user's config folder, never in its bin folder.
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("config/Glowcast/Glowcast.ini"))));
    EXPECT_FALSE(QFileInfo::exists(prefix(QStringLiteral("bin/Glowcast.ini"))));
}
