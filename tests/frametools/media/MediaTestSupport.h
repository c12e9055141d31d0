#pragma once
// Helpers of the media tests: the ffmpeg and ffprobe programs, frame sets of known pixels.
#include "core/model/FrameData.h"
#include "core/model/LangTexts.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/ModelState.h"
#include "platform/MemoryProbe.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace mediatest {

// A fresh frame model, no memory refusals, English texts, the per-run temp folder in a
// scratch folder.
class MediaFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModelState();
        gc::MemoryProbe::setOverride(0);
        g_langTexts.Load(3);
        theApp.m_tempDir = dir.path() + u'/';
    }
    void TearDown() override
    {
        ResetModelState();
        gc::MemoryProbe::clearOverride();
    }
    gctest::ScratchDir dir;
};

inline QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Runs a program with an argument list; its exit code (-1 when it did not run).
inline int run(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000))
        return -1;
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// ffmpeg -y -loglevel error <args>
inline bool ffmpeg(const QStringList& args)
{
    const QString f = tool("ffmpeg");
    return !f.isEmpty() && run(f, QStringList{"-y", "-nostdin", "-loglevel", "error"} + args) == 0;
}

// ffprobe's count of decoded video frames of a file, -1 when it cannot read it.
inline int probeFrames(const QString& path)
{
    const QString f = tool("ffprobe");
    QByteArray out;
    if (f.isEmpty()
        || run(f, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                   "stream=nb_read_frames", "-of", "csv=p=0", path},
               &out)
               != 0)
        return -1;
    // A stream it read no frame of gives "N/A".
    const QString text = QString::fromLatin1(out).trimmed();
    if (text == QLatin1String("N/A"))
        return 0;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : -1;
}

// A frame whose every byte of pixel (x, y) is derived from x, y and salt (padding zero).
inline std::unique_ptr<CFrameData> patterned(int w, int h, int salt)
{
    auto f = std::make_unique<CFrameData>(w, h, nullptr);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = f->Row(y);
        for (int x = 0; x < 3 * w; ++x)
            row[x] = std::uint8_t(x * 7 + y * 31 + salt * 53);
    }
    return f;
}

} // namespace mediatest
