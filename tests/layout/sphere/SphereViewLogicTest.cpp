// The sphere view's arithmetic (trackball, rotations, viewport, keys) and its playback and
// turning as the view does them, without a rendering context (the offscreen platform has
// none: the view stays black but keeps its commands).
#include "editor/app/SharedState.h"
#include "core/model/CommandIds.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "layout/sphere/LedSphereView.h"
#include "layout/sphere/SphereMath.h"
#include "platform/CommandRouter.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Compares n elements one by one and names the failing index. A tolerance of 0 asks for equal
// values, which callers use where a result should be stored or copied and not recomputed. Both
// arrays must hold at least n elements.
void ExpectNear(const float* a, const float* b, int n, float tolerance)
{
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

TEST(SphereMath, APointOutsideTheBallMapsOntoItsRim)
{
    // The expected points fit x / 399.5 - 1 across and 1 - y / 399.5 upwards: window y grows
    // downwards, so y = 0 lands at +1. The corner (0, 0) becomes (-1, 1), is longer than 1 and is
    // scaled back by the square root of 2 to (-0.707, 0.707) with z = 0.
    const CArcBall ball(kArcBallSize, kArcBallSize);
    struct Case {
        float point[2];
        float out[3];
    };
    const Case cases[] = {
        {{399.5f, 399.5f}, {0, 0, 1}},
        {{799.0f, 399.5f}, {1, 0, 0}},
        {{399.5f, 0.0f}, {0, 1, 0}},
        {{0.0f, 0.0f}, {-0.70710677f, 0.70710677f, 0}},
        {{5000.0f, 399.5f}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point[0]);
        float out[3];
        ball.MapToSphere(c.point, out);
        ExpectNear(out, c.out, 3, 1e-6f);
        // Inside or outside the ball, the result must have length 1, since Drag builds its
        // quaternion from two such vectors.
        EXPECT_NEAR(out[0] * out[0] + out[1] * out[1] + out[2] * out[2], 1.0f, 1e-6f);
    }
}

TEST(SphereMath, AQuarterDragIsAHalfTurn)
{
    // From (0, 0, 1) to (1, 0, 0): the quaternion (0, 1, 0, 0), twice the angle between them.
    CArcBall ball(kArcBallSize, kArcBallSize);
    const float from[2] = {399.5f, 399.5f};
    const float to[2] = {799.0f, 399.5f};
    // Click stores the start vector that Drag measures from, so it has to come first.
    ball.Click(from);
    float q[4];
    ball.Drag(to, q);
    // The first three parts are the cross product (0, 0, 1) x (1, 0, 0) = (0, 1, 0), and the last
    // is their dot product, 0. A last part of 0 is the cosine of half the angle, hence 180
    // degrees.
    const float expectedQ[4] = {0, 1, 0, 0};
    ExpectNear(q, expectedQ, 4, 1e-6f);
    float m[9];
    QuatToMatrix(q, m);
    // Half a turn about y negates x and z and keeps y.
    const float diag[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
    ExpectNear(m, diag, 9, 1e-6f);
}

TEST(SphereMath, AZeroDragLeavesTheRotation)
{
    CArcBall ball(kArcBallSize, kArcBallSize);
    const float p[2] = {300.0f, 420.0f};
    ball.Click(p);
    // Filled with nines so that the check below shows Drag wrote all four elements.
    float q[4] = {9, 9, 9, 9};
    ball.Drag(p, q);
    const float zero[4] = {0, 0, 0, 0};
    ExpectNear(q, zero, 4, 0.0f);
    float m[9];
    // No turn arrives as four zeros, not as the unit quaternion (0, 0, 0, 1). QuatToMatrix has to
    // yield the identity for it without dividing by its zero length.
    QuatToMatrix(q, m);
    ExpectNear(m, IdentityRotation().data(), 9, 0.0f);
}

TEST(SphereMath, MatricesAreColumnMajorProducts)
{
    // m = a quarter turn about z (x -> y), other = a scale of x by 2: m x other sends x to 2y.
    float m[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const float other[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
    MulMatrix3(m, other);
    // The product replaces m. Its first column is m applied to (2, 0, 0), which is (0, 2, 0). The
    // opposite order would leave that column at (0, 1, 0) and put -2 into the second.
    const float expected[9] = {0, 2, 0, -1, 0, 0, 0, 0, 1};
    ExpectNear(m, expected, 9, 0.0f);
}

TEST(SphereMath, SettingTheRotationKeepsTheScale)
{
    // A uniform scale of 2 with the translation (5, 6, 7) in the last column. Only the 3x3 part
    // may change, and it has to come out as the new rotation times 2.
    float t[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};
    const std::array<float, 9> rot = InitialSphereRotation();
    SetTransformRotation(t, rot.data());
    const float expected[16] = {2, 0, 0, 0, 0, 0, -2, 0, 0, 2, 0, 0, 5, 6, 7, 1};
    ExpectNear(t, expected, 16, 1e-6f);
    // The start pair: the transform's 3x3 part is the start rotation.
    std::array<float, 16> start = InitialSphereTransform();
    SetTransformRotation(start.data(), rot.data());
    ExpectNear(start.data(), InitialSphereTransform().data(), 16, 0.0f);
}

TEST(SphereMath, TheZoomedViewportScalesAboutTheCentre)
{
    struct Case {
        int cx, cy;
        float zoom;
        SphereViewport vp;
    };
    // Size and offset each lose their fraction separately. For 800 wide at 1 / 1.2 the width
    // 666.67 becomes 666 and the offset 400 - 333.33 = 66.67 becomes 66, whereas (800 - 666) / 2
    // would give 67. At 1/1000 the width 0.8 becomes 0 and the offset 399.6 becomes 399.
    const Case cases[] = {
        {800, 600, 1.0f, {0, 0, 800, 600}},
        {800, 600, 1.2f, {-80, -60, 960, 720}},
        {800, 600, 1.0f / 1.2f, {66, 50, 666, 499}},
        {800, 600, 1e9f, {-399600, -299700, 800000, 600000}}, // held to 1000
        {800, 600, 0.0f, {399, 299, 0, 0}},                   // held to 1/1000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(SphereViewportOf(c.cx, c.cy, c.zoom), c.vp);
    }
}

TEST(SphereMath, KeysOfTheView)
{
    struct Case {
        int key;
        bool keypad;
        SphereKey action;
    };
    const Case cases[] = {
        {Qt::Key_Escape, false, SphereKey::FrameView}, {Qt::Key_Home, false, SphereKey::Home},
        {Qt::Key_Left, false, SphereKey::Left},        {Qt::Key_Up, false, SphereKey::Up},
        {Qt::Key_Right, false, SphereKey::Right},      {Qt::Key_Down, false, SphereKey::Down},
        {Qt::Key_F1, false, SphereKey::Help},          {Qt::Key_Plus, false, SphereKey::ZoomIn},
        {Qt::Key_Equal, false, SphereKey::ZoomIn},     {Qt::Key_Minus, false, SphereKey::ZoomOut},
        {Qt::Key_Plus, true, SphereKey::None},         {Qt::Key_Minus, true, SphereKey::None},
        {Qt::Key_A, false, SphereKey::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SphereKeyOf(c.key, c.keypad), c.action) << c.key;
}

// Runs the view without a main window: the two callbacks stand in for the frame rate and the frame
// number display. The view enters itself in theApp when built and leaves it when destroyed, so it
// is made after the shared state is reset and destroyed before the next reset.
class SphereViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        gc::CommandRouter::instance().reset();
        m_view = std::make_unique<CLedSphereView>();
        // Reads m_fps at each call, so a test can change the rate between two plays.
        m_view->m_frameRate = [this] { return m_fps; };
        m_view->m_setFrameNumber = [this](int n) { m_shown.push_back(n); };
    }
    void TearDown() override
    {
        m_view.reset();
        gc::CommandRouter::instance().reset();
        ResetSharedState();
    }
    static void MakeSet(int count)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(g_frameManager.Add(4, 3));
        // Only tops the set up to count; a longer set is not shortened.
        while (g_pFrames->size() < count)
            g_pFrames->push_back(std::make_unique<CFrameData>(4, 3, nullptr));
    }

    std::unique_ptr<CLedSphereView> m_view;
    int m_fps = 30;
    std::vector<int> m_shown;
};

TEST_F(SphereViewTest, TheViewIsRegisteredAndStartsInItsStartingOrientation)
{
    EXPECT_EQ(theApp.m_pSphereView, m_view.get());
    EXPECT_FALSE(m_view->HasSurface());
    EXPECT_TRUE(m_view->GrabFramebuffer().isNull());
    ExpectNear(m_view->m_transform.data(), InitialSphereTransform().data(), 16, 0.0f);
    ExpectNear(m_view->m_thisRot.data(), InitialSphereRotation().data(), 9, 0.0f);
    m_view.reset();
    EXPECT_EQ(theApp.m_pSphereView, nullptr);
}

TEST_F(SphereViewTest, PlayHoldsTheRateAndNeedsTwoFrames)
{
    MakeSet(1);
    m_view->OnPlay();
    EXPECT_EQ(m_view->m_playing, 0);
    MakeSet(3);
    struct Case {
        int fps;
        int ms;
    };
    // The rate is held at both ends: 5 gives the same 100 ms as 10, and 200 the same 12 ms as 80,
    // where 1000 / 80 = 12.5 loses its fraction.
    for (const Case c : {Case{5, 100}, Case{200, 12}, Case{30, 33}, Case{80, 12}, Case{10, 100}}) {
        SCOPED_TRACE(c.fps);
        m_fps = c.fps;
        m_view->OnPlay();
        EXPECT_EQ(m_view->m_playing, 1);
        EXPECT_EQ(m_view->m_playInterval, c.ms);
        EXPECT_TRUE(m_view->m_playTimer.isActive());
        m_view->OnStop();
        EXPECT_EQ(m_view->m_playing, 0);
        EXPECT_FALSE(m_view->m_playTimer.isActive());
    }
}

TEST_F(SphereViewTest, TheFrameAfterTheLastIsTheFirst)
{
    MakeSet(3);
    g_curFrame = 1;
    // Calls the timer handler directly, so no time has to pass. g_curFrame counts from 0 but the
    // number shown counts from 1: index 2 shows 3, then the wrap to index 0 shows 1.
    m_view->OnTimer();
    EXPECT_EQ(g_curFrame, 2);
    m_view->OnTimer();
    EXPECT_EQ(g_curFrame, 0);
    EXPECT_EQ(m_shown, (std::vector<int>{3, 1}));
}

TEST_F(SphereViewTest, CommandsReachTheView)
{
    MakeSet(2);
    gc::CommandRouter& router = gc::CommandRouter::instance();
    router.setView(m_view.get());
    EXPECT_TRUE(router.query(cmd::SpherePlay).enabled());
    EXPECT_FALSE(router.query(cmd::SphereStop).enabled());
    router.dispatch(cmd::SpherePlay);
    EXPECT_EQ(m_view->m_playing, 1);
    EXPECT_FALSE(router.query(cmd::SpherePlay).enabled());
    EXPECT_TRUE(router.query(cmd::SphereStop).enabled());
    router.dispatch(cmd::SphereStop);
    EXPECT_EQ(m_view->m_playing, 0);
    // Without a rendering context there is nothing to print.
    EXPECT_FALSE(router.query(cmd::FilePrint).enabled());
    EXPECT_TRUE(router.query(cmd::SphereResetView).enabled());
}

TEST_F(SphereViewTest, LeftThenRightComesBack)
{
    m_view->OnKeyDown(Qt::Key_Left, false);
    const auto turned = m_view->m_transform;
    // Makes sure the first key really turned the sphere; otherwise two keys without effect would
    // pass the comparison below.
    EXPECT_GT(std::fabs(turned[0] - InitialSphereTransform()[0]), 1e-4f);
    m_view->OnKeyDown(Qt::Key_Right, false);
    ExpectNear(m_view->m_transform.data(), InitialSphereTransform().data(), 16, 1e-5f);
    ExpectNear(m_view->m_thisRot.data(), InitialSphereRotation().data(), 9, 1e-5f);
}

TEST_F(SphereViewTest, HomeAndResetRestoreTheOrientationButKeepTheZoom)
{
    // 0 stands for the Home key, the other value for the menu command; both must restore the same
    // state.
    for (int command : {0, cmd::SphereResetView}) {
        m_view->OnKeyDown(Qt::Key_Plus, false);
        m_view->OnLButtonDown(100, 100);
        m_view->OnMouseMove(300, 250);
        m_view->OnLButtonUp();
        EXPECT_EQ(m_view->m_dragging, 0);
        // Element 0 of the start transform is 1, so this shows that the drag had an effect before
        // it is undone.
        EXPECT_GT(std::fabs(m_view->m_transform[0] - 1.0f), 1e-3f);
        if (command)
            m_view->OnCommand(command);
        else
            m_view->OnKeyDown(Qt::Key_Home, false);
        ExpectNear(m_view->m_transform.data(), InitialSphereTransform().data(), 16, 0.0f);
        ExpectNear(m_view->m_thisRot.data(), InitialSphereRotation().data(), 9, 0.0f);
    }
    // Each of the two passes zooms in once and neither restore resets it, giving 1.44.
    EXPECT_FLOAT_EQ(m_view->m_zoom, 1.2f * 1.2f);
}

TEST_F(SphereViewTest, AMoveWithoutTheButtonTurnsNothing)
{
    m_view->OnMouseMove(300, 250);
    ExpectNear(m_view->m_transform.data(), InitialSphereTransform().data(), 16, 0.0f);
}

TEST_F(SphereViewTest, TheZoomIsHeld)
{
    // The viewport is derived from the widget's size: 800 wide at the largest zoom of 1000 gives
    // 800000.
    m_view->resize(800, 600);
    // About 38 steps of 1.2 reach 1000 from 1, and about 76 lead from there down to 1/1000, so
    // both loops run well past their limit.
    for (int i = 0; i < 300; ++i)
        m_view->OnKeyDown(Qt::Key_Plus, false);
    EXPECT_FLOAT_EQ(m_view->m_zoom, kSphereZoomMax);
    EXPECT_EQ(m_view->Viewport().width, 800000);
    for (int i = 0; i < 300; ++i)
        m_view->OnKeyDown(Qt::Key_Equal, true); // the numeric pad does not zoom
    EXPECT_FLOAT_EQ(m_view->m_zoom, kSphereZoomMax);
    for (int i = 0; i < 600; ++i)
        m_view->OnKeyDown(Qt::Key_Minus, false);
    EXPECT_FLOAT_EQ(m_view->m_zoom, kSphereZoomMin);
}

TEST_F(SphereViewTest, EscapeAndF1GoToTheMainWindow)
{
    struct Recorder : gc::CommandTarget {
        std::vector<int> ids;
        bool OnCommand(int id) override
        {
            ids.push_back(id);
            return true;
        }
    } frame;
    gc::CommandRouter& router = gc::CommandRouter::instance();
    router.setView(m_view.get());
    router.setFrame(&frame);
    m_view->OnKeyDown(Qt::Key_Escape, false);
    m_view->OnKeyDown(Qt::Key_F1, false);
    EXPECT_TRUE(frame.ids.empty()) << "posted, not run at once";
    // Delivers the posted commands, which must arrive in the order of the keys.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.ids, (std::vector<int>{cmd::ViewFrames, cmd::Help}));
    // The recorder lives on this test's stack and is gone before TearDown resets the router, so it
    // has to be taken out here.
    router.unregisterTarget(&frame);
}

} // namespace
