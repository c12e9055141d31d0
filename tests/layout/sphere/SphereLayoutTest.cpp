// The sphere model follows the layout view: loading a sphere layout and making a new one build
// the rings from the grid's row counts; a flat layout leaves the model as it was.
#include "layout/sphere/SphereModel.h"
#include "layout/view/LayoutViewFixture.h"

#include <gtest/gtest.h>

namespace {

using layouttest::LayoutViewTest;

QString WriteSphereLayout(const gctest::ScratchDir& dir, const QString& name, int cols, int rows)
{
    layout::LayoutState st;
    st.grid = layout::NewLayoutGrid(cols, rows, true);
    st.ctrls.push_back(std::make_unique<CCtrlData>(std::uint8_t(0)));
    st.pinSets = BuiltInPinSets();
    const layout::SaveResult r = layout::SaveLayoutFiles(dir.file(name), layout::LayoutSource::Of(st), 0);
    EXPECT_TRUE(r.ok());
    return r.scuPath;
}

void ExpectRingsOf(int rows, int cols)
{
    ASSERT_NE(g_sphereRings, nullptr);
    ASSERT_EQ(g_sphereRings->size(), rows);
    EXPECT_EQ(g_sphereRings->GridCols(), cols);
    const std::vector<std::int16_t> counts = layout::SphereRowCounts(rows, cols);
    for (int k = 0; k < rows; ++k)
        EXPECT_EQ((*g_sphereRings)[k].m_count, counts[std::size_t(k)]) << k;
}

TEST_F(LayoutViewTest, LoadingASphereLayoutBuildsTheRings)
{
    Make(418, 318, false);
    const QString sphere = WriteSphereLayout(m_files, QStringLiteral("ball.scu"), 10, 5);
    ASSERT_TRUE(m_view->LoadLayout(sphere));
    EXPECT_EQ(theApp.m_sphere, 1);
    ExpectRingsOf(5, 10);
    // A flat layout keeps the model of the last sphere.
    const QString flat = layouttest::WriteLayout(m_files, QStringLiteral("flat.scu"), 8, 4, {{{0, layouttest::Lamps(0, 0, 3)}}});
    ASSERT_TRUE(m_view->LoadLayout(flat));
    EXPECT_EQ(theApp.m_sphere, 0);
    ExpectRingsOf(5, 10);
}

TEST_F(LayoutViewTest, ANewSphereLayoutBuildsTheRings)
{
    Make(418, 318, false);
    theApp.m_sphere = 1;
    m_view->NewLayout(32, 24);
    ExpectRingsOf(24, 32);
    theApp.m_sphere = 0;
    m_view->NewLayout(16, 8);
    ExpectRingsOf(24, 32);
}

} // namespace
