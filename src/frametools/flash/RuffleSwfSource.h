#pragma once
// The Flash renderer the program ships: Ruffle (the open-source Flash player, WebAssembly) in
// headless Chromium, driven by a Node.js helper (data/flash/render-swf.mjs) that writes the
// movie's frames as raw RGBA pictures to its standard output.
//
// The movie's size, frame rate and frame count come from its header (ReadSwfHeader); a movie
// that is no SWF, is packed in an unknown way, is cut short or is damaged is refused before
// any process starts. Frame n is the movie n frames in (the helper steps the page's clock one
// frame duration a frame), so the pictures do not depend on the machine's speed.
//
// The helper runs in a process group of its own (Chromium with it); every wait has a time
// limit (loading, then each frame), and the group is ended on every path: a failure, Close(),
// the destructor. Pictures are read in pieces of a known size; a movie larger than
// kMaxRenderSide either way is rendered scaled down to fit.
#include "frametools/media/FlashImport.h"
#include "platform/ProcessGroup.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace flash {

constexpr int kMaxRenderSide = 2048;
// A frame limit for playing on past the header's frame count, as a player does (the most the
// helper renders).
constexpr int kPlayOn = 65535;

// Where the renderer's parts are.
struct RufflePaths {
    QString node;     // the Node.js program
    QString chromium; // the browser program
    QString helper;   // render-swf.mjs
    QString ruffle;   // Ruffle's ruffle.js, beside the helper in node_modules
};
// The parts as this machine has them: node and chromium on the PATH (Debian's chromium
// program itself before its start script), the helper and Ruffle in the data folder.
RufflePaths FindRuffle();
// The first part that is missing, named for the user ("Chromium (chromium)"); empty when
// every part is there.
QString MissingRufflePart(const RufflePaths& paths);

// The Flash renderers the program uses: the plug-ins in pluginFolder (media::LoadFlashRenderers),
// else this frame source when every part of it is there; without either, missing names the part
// that is not installed.
media::FlashRenderers InstalledRenderers(const QString& pluginFolder);

// Time limits, in milliseconds.
struct RuffleLimits {
    int load = 30000;  // the helper's: from the page's start until the movie is loaded
    int frame = 10000; // for each further picture
    int start = 15000; // beyond the loading, for the browser's start and the first picture
};

class RuffleSwfSource final : public media::ISwfFrameSource {
public:
    explicit RuffleSwfSource(RufflePaths paths, RuffleLimits limits = {});
    ~RuffleSwfSource() override;

    QImage Open(const QString& path, int* frames, int* width, int* height) override;
    QImage Next() override;
    void Close() override;
    QString LastError() const override { return m_error; }

    // The pictures to hand out from the next Open() on; 0 (the default): the movie's frame count.
    void SetFrameLimit(int frames) { m_limit = frames; }

    // Without waiting: the next picture when all of its bytes have come, else null (Ended()
    // tells whether more can come).
    QImage TakeIfReady();
    bool Ended() const { return !m_group.Started() || m_made >= m_frames; }
    double FrameRate() const { return m_rate; }
    // The process group of the helper started last (0: none), running or ended.
    pid_t LastProcessGroup() const { return m_lastGroup; }

private:
    QImage Fail(const QString& reason);
    QImage Picture();

    RufflePaths m_paths;
    RuffleLimits m_limits;
    gc::ProcessGroup m_group;
    std::unique_ptr<QTemporaryDir> m_profile;
    std::vector<char> m_buf;
    std::size_t m_have = 0;
    pid_t m_lastGroup = 0;
    int m_limit = 0;
    int m_w = 0, m_h = 0, m_frames = 0, m_made = 0;
    double m_rate = 0;
    QString m_error;
};

} // namespace flash
