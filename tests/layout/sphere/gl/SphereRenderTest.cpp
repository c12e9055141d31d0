// The sphere drawn by GL (Mesa under the virtual X server): the renderer into an offscreen
// framebuffer, and the view as a user sees it, turned with the mouse.
#include "editor/app/SharedState.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "core/model/CtrlData.h"
#include "layout/file/LayoutFile.h"
#include "layout/sphere/LedSphereView.h"
#include "layout/sphere/SphereModel.h"
#include "layout/sphere/SphereOffscreen.h"
#include "support/TestSupport.h"

#include <dlfcn.h>
#include <link.h>

#include <QPrinter>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr int kSize = 256;

// The GL driver is unloaded when the display closes, before the leak check at exit; its leaks
// would then show without a library name and escape the test main's suppressions. Keeping the
// drivers loaded lets those suppressions name them.
void KeepGlDriversLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && std::strstr(name, "_dri.so"))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// The offscreen target with the GL drivers kept loaded; skips the test when the machine gives
// no context.
class GlTarget {
public:
    bool Make()
    {
        const bool ok = m_target.Make(kSize, kSize);
        KeepGlDriversLoaded();
        return ok;
    }
    QImage Draw(const CFrameData* frame, const CSphereRings* rings, const float* transform = nullptr)
    {
        SpherePicture p;
        if (frame)
            p = {frame->Body(), frame->Width(), frame->Height(), frame->StrideBytes()};
        m_target.Draw(p, rings, transform);
        return m_target.Image().convertToFormat(QImage::Format_RGB32);
    }

private:
    SphereOffscreenTarget m_target;
};

#define MAKE_TARGET(t)                                                                                                 \
    GlTarget t;                                                                                                        \
    if (!t.Make())                                                                                                     \
    GTEST_SKIP() << "no OpenGL context on this display"

std::unique_ptr<CSphereRings> SphereOf(int rows, int cols)
{
    return MakeSphereRings(rows, cols, layout::SphereRowCounts(rows, cols));
}

// A frame whose top picture half is one colour and bottom half another (B, G, R).
std::unique_ptr<CFrameData> Halves(int w, int h, QRgb top, QRgb bottom)
{
    auto f = std::make_unique<CFrameData>(w, h, nullptr);
    for (int y = 0; y < h; ++y) {
        const QRgb c = y >= h / 2 ? top : bottom; // stored rows from the bottom
        std::uint8_t* row = f->Row(y);
        for (int x = 0; x < w; ++x) {
            row[x * 3] = std::uint8_t(qBlue(c));
            row[x * 3 + 1] = std::uint8_t(qGreen(c));
            row[x * 3 + 2] = std::uint8_t(qRed(c));
        }
    }
    return f;
}

class SphereRender : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override
    {
        KeepGlDriversLoaded();
        ResetSharedState();
    }
};

TEST_F(SphereRender, AUniformFrameGivesItsColourOnTheDiscAndBlackAround)
{
    MAKE_TARGET(t);
    const auto rings = SphereOf(24, 32);
    const CFrameData frame(32, 24, std::uint8_t(200), std::uint8_t(50), std::uint8_t(10));
    const QImage img = t.Draw(&frame, rings.get());
    EXPECT_EQ(img.pixel(kSize / 2, kSize / 2), qRgb(200, 50, 10));
    for (const QPoint p : {QPoint(0, 0), QPoint(kSize - 1, 0), QPoint(0, kSize - 1), QPoint(kSize - 1, kSize - 1)})
        EXPECT_EQ(img.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
}

TEST_F(SphereRender, RingsOfDifferentLampCountsMeetWithoutGaps)
{
    MAKE_TARGET(t);
    // 24 rows of a 64-column sphere: neighbouring rings hold different numbers of lamps, so
    // their edges do not meet at the same points. Seen from the front and turned, every pixel
    // well inside the disc shows the frame's colour, none the black behind the sphere.
    const auto rings = SphereOf(24, 64);
    const CFrameData frame(64, 24, std::uint8_t(255), std::uint8_t(255), std::uint8_t(255));
    const float turned[16] = {0.8f, 0.36f, -0.48f, 0.0f, 0.0f, 0.8f, 0.6f, 0.0f, 0.6f, -0.48f, 0.64f, 0.0f,
                              0.0f, 0.0f, 0.0f, 1.0f};
    for (const float* transform : {static_cast<const float*>(nullptr), turned}) {
        const QImage img = t.Draw(&frame, rings.get(), transform);
        int gaps = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const int dx = x - kSize / 2, dy = y - kSize / 2;
                if (dx * dx + dy * dy < 56 * 56 && img.pixel(x, y) == qRgb(0, 0, 0))
                    ++gaps;
            }
        EXPECT_EQ(gaps, 0) << (transform ? "turned" : "front");
    }
}

TEST_F(SphereRender, ThePictureTopLiesAtTheSouthPole)
{
    MAKE_TARGET(t);
    const auto rings = SphereOf(24, 32);
    const auto frame = Halves(32, 24, qRgb(255, 0, 0), qRgb(0, 0, 255));
    const QImage img = t.Draw(frame.get(), rings.get());
    // The disc has a radius of about 64 pixels: below the centre red, above it blue.
    EXPECT_EQ(img.pixel(kSize / 2, kSize / 2 + 30), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(kSize / 2, kSize / 2 - 30), qRgb(0, 0, 255));
}

TEST_F(SphereRender, WithoutAModelTheImageIsBlack)
{
    MAKE_TARGET(t);
    const CFrameData frame(32, 24, std::uint8_t(200), std::uint8_t(50), std::uint8_t(10));
    const QImage img = t.Draw(&frame, nullptr);
    for (int y = 0; y < kSize; y += 7)
        for (int x = 0; x < kSize; x += 7)
            ASSERT_EQ(img.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}

TEST_F(SphereRender, AFrameSmallerThanTheLayoutStaysInsideItsBody)
{
    // Frames of 16 x 8 with a sphere layout of 32 x 24: rings past row 8 are not drawn and the
    // columns are held to 16 (AddressSanitizer would report any read past the body).
    MAKE_TARGET(t);
    const auto rings = SphereOf(24, 32);
    const CFrameData frame(16, 8, std::uint8_t(0), std::uint8_t(255), std::uint8_t(0));
    const QImage img = t.Draw(&frame, rings.get());
    // The first eight rings (from the south pole) are green; the rest are not drawn.
    EXPECT_EQ(img.pixel(kSize / 2, kSize / 2 + 50), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(kSize / 2, kSize / 2 - 30), qRgb(0, 0, 0));
}

TEST_F(SphereRender, ATurnShowsAnotherSide)
{
    MAKE_TARGET(t);
    const auto rings = SphereOf(24, 32);
    const auto frame = Halves(32, 24, qRgb(255, 0, 0), qRgb(0, 0, 255));
    // Half a turn about the view's z axis puts the south pole on top.
    std::array<float, 16> turned = InitialSphereTransform();
    const float q[4] = {0, 0, 1, 0};
    float rot[9];
    QuatToMatrix(q, rot);
    MulMatrix3(rot, InitialSphereRotation().data());
    SetTransformRotation(turned.data(), rot);
    const QImage img = t.Draw(frame.get(), rings.get(), turned.data());
    EXPECT_EQ(img.pixel(kSize / 2, kSize / 2 - 30), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(kSize / 2, kSize / 2 + 30), qRgb(0, 0, 255));
}

// ---------------------------------------------------------------- the view on screen

class SphereViewOnScreen : public SphereRender {
protected:
    void SetUp() override
    {
        SphereRender::SetUp();
        theApp.m_sphere = 1;
        theApp.m_rows = 24;
        theApp.m_cols = 32;
        BuildSphereRings(24, 32, layout::SphereRowCounts(24, 32));
        ASSERT_TRUE(g_frameManager.Add(32, 24));
    }
    void Show(CLedSphereView& view)
    {
        view.resize(400, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        KeepGlDriversLoaded();
    }
};

TEST_F(SphereViewOnScreen, TheViewShowsTheCurrentFrame)
{
    g_pFrames->replace(0, std::make_unique<CFrameData>(32, 24, std::uint8_t(200), std::uint8_t(50), std::uint8_t(10)));
    CLedSphereView view;
    if (!view.HasSurface())
        GTEST_SKIP() << "no OpenGL context on this display";
    Show(view);
    const QImage img = view.GrabFramebuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2), qRgb(200, 50, 10));
    EXPECT_EQ(img.pixel(2, 2), qRgb(0, 0, 0));
}

TEST_F(SphereViewOnScreen, TheMouseTurnsTheSphere)
{
    g_pFrames->replace(0, Halves(32, 24, qRgb(255, 0, 0), qRgb(0, 0, 255)));
    CLedSphereView view;
    if (!view.HasSurface())
        GTEST_SKIP() << "no OpenGL context on this display";
    Show(view);
    const QImage before = view.GrabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QPoint c(200, 200);
    EXPECT_EQ(before.pixel(c + QPoint(0, 40)), qRgb(255, 0, 0));
    // A drag from the top of the ball to the bottom turns the picture's top half away.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 120));
    for (int y = 130; y <= 300; y += 10)
        QTest::mouseMove(&view, QPoint(200, y));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, 300));
    const QImage after = view.GrabFramebuffer().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(after, before);
    EXPECT_NE(after.pixel(c + QPoint(0, 40)), qRgb(255, 0, 0));
    EXPECT_EQ(view.m_dragging, 0);
}

TEST_F(SphereViewOnScreen, KeysZoomAndTurnTheSphere)
{
    g_pFrames->replace(0, Halves(32, 24, qRgb(255, 0, 0), qRgb(0, 0, 255)));
    CLedSphereView view;
    if (!view.HasSurface())
        GTEST_SKIP() << "no OpenGL context on this display";
    Show(view);
    // The disc's radius is about 100 pixels: 130 below the centre lies outside it.
    const QPoint outside(200, 330);
    EXPECT_EQ(view.GrabFramebuffer().convertToFormat(QImage::Format_RGB32).pixel(outside), qRgb(0, 0, 0));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&view, Qt::Key_Equal);
    EXPECT_EQ(view.GrabFramebuffer().convertToFormat(QImage::Format_RGB32).pixel(outside), qRgb(255, 0, 0));
    // The numeric pad's + does not zoom.
    QTest::keyClick(&view, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FLOAT_EQ(view.m_zoom, 1.2f * 1.2f * 1.2f);
    const QImage before = view.GrabFramebuffer();
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_NE(view.GrabFramebuffer(), before);
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.GrabFramebuffer(), before);
}

TEST_F(SphereViewOnScreen, PrintingPutsTheRenderedPictureOnAPage)
{
    g_pFrames->replace(0, std::make_unique<CFrameData>(32, 24, std::uint8_t(200), std::uint8_t(50), std::uint8_t(10)));
    CLedSphereView view;
    if (!view.HasSurface())
        GTEST_SKIP() << "no OpenGL context on this display";
    Show(view);
    const gctest::ScratchDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file(QStringLiteral("sphere.pdf")));
    ASSERT_TRUE(view.PrintPicture(printer));
    const QByteArray pdf = dir.read(QStringLiteral("sphere.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);
}

TEST_F(SphereViewOnScreen, ACompactedFrameIsDrawnFromAnExpandedCopyAndStaysCompacted)
{
    // One controller whose port holds every cell of the top picture row: mini mode keeps only
    // those lamps.
    theApp.m_mini = true;
    theApp.m_bgColor = {0, 0, 0};
    auto ctrl = std::make_unique<CCtrlData>();
    ctrl->m_portCount = 1;
    for (std::uint32_t col = 0; col < 32; ++col)
        ctrl->m_ports[0].push_back((0u << 16) | col);
    g_ctrlData.clear();
    g_ctrlData.push_back(std::move(ctrl));
    auto frame = std::make_unique<CFrameData>(32, 24, std::uint8_t(200), std::uint8_t(50), std::uint8_t(10));
    CFrameData* stored = frame.get();
    g_pFrames->replace(0, std::move(frame));
    CompactFrame(stored, stored);
    ASSERT_FALSE(stored->HasBody());
    CLedSphereView view;
    int w = 0, h = 0;
    std::size_t stride = 0;
    const std::uint8_t* picture = view.CurrentPicture(w, h, stride);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 24);
    EXPECT_FALSE(stored->HasBody());
    // The wired top row keeps its colour, everything else is the background.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* px = picture + std::size_t(y) * stride + std::size_t(x) * 3;
            const std::uint8_t want[3] = {std::uint8_t(y == h - 1 ? 10 : 0), std::uint8_t(y == h - 1 ? 50 : 0),
                                          std::uint8_t(y == h - 1 ? 200 : 0)};
            ASSERT_TRUE(std::equal(px, px + 3, want)) << x << "," << y;
        }
    EXPECT_EQ(std::as_const(*stored).Lamps().size(), 32u * 3);
    // The same copy serves the next draw.
    EXPECT_EQ(view.CurrentPicture(w, h, stride), picture);
}

} // namespace
