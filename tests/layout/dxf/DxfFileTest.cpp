// The DXF reader and the conversion: drawings in the conventions of several writers, the
// layer table, insertions and polylines, the spacing, the chaining rules and ports, hostile
// files, and the preview.
#include "core/model/CtrlData.h"
#include "layout/dxf/DxfFile.h"
#include "layout/dxf/DxfWriter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using dxfwrite::Dialect;
using dxfwrite::DxfWriter;

namespace {

// Packs a cell with the row in the high 16 bits and the column in the low 16: Code(1, 4) is
// 0x00040001.
std::uint32_t Code(int col, int row)
{
    return (std::uint32_t(row) << 16) | std::uint32_t(col);
}

// A layout of its own: records the grid and holds one controller.
class FakeLayout : public IDxfLayoutTarget {
public:
    // Each call replaces the controller, so ports wired by an earlier conversion are gone. The
    // count in resets lets a test prove that a refused conversion never touched the layout.
    void NewLayout(int c, int r) override
    {
        cols = c;
        rows = r;
        ctrl = std::make_unique<CCtrlData>(std::uint8_t(0));
        ++resets;
    }
    CCtrlData* FirstController() override { return ctrl.get(); }
    void PortsChanged() override { ++refreshes; }
    // Lists only the ports that hold cells, in ascending order, so the size of the result is the
    // number of wired ports.
    std::vector<std::pair<int, std::vector<std::uint32_t>>> Ports() const
    {
        std::vector<std::pair<int, std::vector<std::uint32_t>>> v;
        if (!ctrl)
            return v;
        for (int p = 0; p < CCtrlData::kMaxPorts; ++p)
            if (!ctrl->m_ports[std::size_t(p)].empty())
                v.emplace_back(p, ctrl->m_ports[std::size_t(p)]);
        return v;
    }
    int cols = 0, rows = 0, resets = 0, refreshes = 0;
    std::unique_ptr<CCtrlData> ctrl;
};

// GoogleTest's fatal ASSERT macros cannot be used in a function that returns a value, so a failed
// read is only recorded here and the caller still gets the drawing.
CDxfFile ReadOk(const QByteArray& bytes)
{
    CDxfFile f;
    EXPECT_EQ(f.Read(bytes), DxfMsg::None);
    return f;
}

// ---------------------------------------------------------------- writers' conventions

TEST(DxfRead, FourCirclesGiveTheSpacingTheSameInR12AndR2000)
{
    QByteArray files[2];
    for (int k = 0; k < 2; ++k) {
        DxfWriter w(k == 0 ? Dialect::R12 : Dialect::R2000, k == 1);
        w.Layers({{"Lamp Layer", 7}});
        // The gaps along x are 10, 10 and 20, so 10 wins as the most frequent. All y are equal and
        // give no gap, which leaves the 6 checked below.
        for (double x : {0.0, 10.0, 20.0, 40.0})
            w.Circle(x, 0, 1, "Lamp Layer");
        files[k] = w.Finish();
    }
    // Under group code 5 the value 10 is a handle, though it looks like the code of an x
    // coordinate; 1F is no decimal number. With both in the file, a reader passes only if it keeps
    // codes and values apart.
    ASSERT_TRUE(files[1].contains("\r\n5\r\n10\r\n"));  // a handle "10"
    ASSERT_TRUE(files[1].contains("330\r\n1F\r\n"));   // an owner "1F"
    const CDxfFile a = ReadOk(files[0]), b = ReadOk(files[1]);
    ASSERT_EQ(a.m_points.size(), 4u);
    EXPECT_EQ(a.m_spacingX, 10.0f);
    EXPECT_EQ(a.m_spacingY, 6.0f);
    EXPECT_EQ(a.m_curveMode, 0);
    ASSERT_EQ(b.m_points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a.m_points[i].x, b.m_points[i].x);
        EXPECT_EQ(a.m_points[i].y, b.m_points[i].y);
        EXPECT_EQ(a.m_points[i].size, b.m_points[i].size);
    }
    EXPECT_EQ(b.m_spacingX, a.m_spacingX);
    EXPECT_EQ(b.m_spacingY, a.m_spacingY);
    EXPECT_EQ((std::array<double, 4>{a.m_minX, a.m_minY, a.m_maxX, a.m_maxY}),
              (std::array<double, 4>{b.m_minX, b.m_minY, b.m_maxX, b.m_maxY}));
    ASSERT_EQ(b.m_layers.size(), 1u);
    EXPECT_EQ(b.m_layers[0].name, "Lamp Layer");
}

enum class Lamp { Circle, LwPolyline, Polyline, Spline, Insert };

// One drawing: ox and oy are the centre of the first lamp, and radius is the size of whichever
// entity draws it.
struct Fixture {
    const char* name;
    Dialect dialect;
    bool crlf;
    Lamp lamp;
    double ox, oy, spacing, radius;
    const char* layer;
};

// A run of five lamps along x with lines from centre to centre: every writer's file gives five
// lamps, the spacing, and one port of five cells from the head (the tail ends on a lamp).
class DrawingConventions : public ::testing::TestWithParam<Fixture> {};

TEST_P(DrawingConventions, FiveLampsOnOneRun)
{
    const Fixture& f = GetParam();
    DxfWriter w(f.dialect, f.crlf);
    w.Layers({{"0", 7}, {f.layer, 3}});
    for (int i = 0; i < 5; ++i) {
        const double x = f.ox + i * f.spacing, y = f.oy;
        switch (f.lamp) {
        case Lamp::Circle: w.Circle(x, y, f.radius, f.layer); break;
        case Lamp::LwPolyline: w.LwPolyline(x, y, f.radius); break;
        case Lamp::Polyline: w.Polyline(x, y, f.radius); break;
        case Lamp::Spline: w.Spline(x, y, f.radius); break;
        case Lamp::Insert: w.Insert(x, y, f.layer, f.radius); break;
        }
    }
    for (int i = 0; i < 4; ++i)
        w.Line(f.ox + i * f.spacing, f.oy, f.ox + (i + 1) * f.spacing, f.oy, f.layer);
    CDxfFile d = ReadOk(w.Finish());
    ASSERT_EQ(d.m_points.size(), 5u);
    EXPECT_EQ(d.m_curveMode, f.lamp == Lamp::Spline ? 1 : 0);
    EXPECT_NEAR(d.m_spacingX, f.spacing, f.spacing * 1e-6);
    ASSERT_EQ(d.m_lines.size(), 4u);
    EXPECT_NEAR(d.m_minX, f.ox, 1e-6 * f.spacing);
    FakeLayout layout;
    DxfConversion report;
    // The factors are cells per drawing unit. With a spacing of 8 the factor is 0.125, so the lamp
    // 32 units from the first lands in column 4.
    ASSERT_TRUE(d.ConvertToLayout(1.0f / float(f.spacing), 1.0f / float(f.spacing), layout, &report));
    EXPECT_EQ(layout.cols, 5);
    EXPECT_EQ(layout.rows, 1);
    const auto ports = layout.Ports();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].first, 0);
    EXPECT_EQ(ports[0].second, (std::vector<std::uint32_t>{Code(0, 0), Code(1, 0), Code(2, 0), Code(3, 0), Code(4, 0)}));
    EXPECT_EQ(report.wiredLamps, 5);
    EXPECT_EQ(report.offRunLamps, 0);
    EXPECT_TRUE(d.m_points.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Writers, DrawingConventions,
    ::testing::Values(Fixture{"R12", Dialect::R12, false, Lamp::Circle, 0, 0, 10, 2, "Lamps"},
                      Fixture{"R2000Crlf", Dialect::R2000, true, Lamp::Circle, 0, 0, 10, 2, "Lamp Layer"},
                      Fixture{"R2018", Dialect::R2018, true, Lamp::Circle, 0, 0, 10, 2, "Lamp Layer 2"},
                      Fixture{"MillimetresFarOut", Dialect::R2000, true, Lamp::Circle, 512000, 487000, 100, 20, "L"},
                      Fixture{"Negative", Dialect::R12, false, Lamp::Circle, -350, -75, 5, 1, "neg"},
                      Fixture{"LwPolyline", Dialect::R2018, false, Lamp::LwPolyline, 30, 40, 8, 2, "0"},
                      Fixture{"Polyline", Dialect::R12, false, Lamp::Polyline, 30, 40, 8, 2, "0"},
                      Fixture{"Spline", Dialect::R2000, true, Lamp::Spline, -20, 5, 8, 2, "0"},
                      Fixture{"Inserts", Dialect::R2000, false, Lamp::Insert, 1000, 1000, 25, 4, "Blocks"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- layers, insertions, polylines

TEST(DxfRead, AnOffLayerDropsItsLinesAndLamps)
{
    DxfWriter w;
    // A negative colour number marks a layer as off. The layer Unknown, used below, is missing
    // from this table, and its line is dropped like those of a layer that is off.
    w.Layers({{"On", 1}, {"Off", -7}});
    w.Circle(0, 0, 1, "On");
    w.Circle(5, 0, 1, "Off");
    w.Insert(9, 9, "Off");
    w.Line(0, 0, 5, 0, "On");
    w.Line(0, 0, 0, 5, "Off");
    w.Line(0, 0, 3, 3, "Unknown");
    const CDxfFile d = ReadOk(w.Finish());
    EXPECT_EQ(d.m_points.size(), 1u);
    EXPECT_TRUE(d.m_insertPoints.empty());
    ASSERT_EQ(d.m_lines.size(), 1u);
    EXPECT_EQ(d.m_lines[0].layer, "On");
    // The lines on the off layer still widen the extents.
    EXPECT_EQ(d.m_maxY, 5.0);
}

TEST(DxfRead, NoLayerTableMeansEveryLayerIsOn)
{
    DxfWriter w;
    w.Circle(0, 0, 1, "Any");
    w.Circle(4, 0, 1, "Any");
    w.Line(0, 0, 4, 0, "Other");
    const CDxfFile d = ReadOk(w.Finish());
    EXPECT_FALSE(d.m_hasLayerTable);
    EXPECT_EQ(d.m_points.size(), 2u);
    EXPECT_EQ(d.m_lines.size(), 1u);
}

TEST(DxfRead, MoreInsertionsThanPointsBecomeTheLamps)
{
    DxfWriter w;
    w.Layers({{"0", 7}});
    for (int i = 0; i < 5; ++i)
        w.Circle(100 + i, 100, 0.2);
    // Eight insertions outnumber five circles, so they replace them rather than join them. The
    // extents follow: x runs from 0 to 21 and y from -7 to 0, with no trace of the circles near
    // 100.
    for (int i = 0; i < 8; ++i)
        w.Insert(i * 3, -i, "0", 0.5);
    const CDxfFile d = ReadOk(w.Finish());
    ASSERT_EQ(d.m_points.size(), 8u);
    EXPECT_EQ(d.m_points[7].x, 21.0);
    EXPECT_EQ(d.m_points[7].size, 0.5);
    EXPECT_EQ((std::array<double, 4>{d.m_minX, d.m_minY, d.m_maxX, d.m_maxY}),
              (std::array<double, 4>{0, -7, 21, 0}));
}

TEST(DxfRead, PolylinesCloserThanAThousandthAreOneLamp)
{
    DxfWriter w;
    w.Circle(50, 50, 1); // mode 0
    w.Polyline(10, 10, 1);
    // 0.0005 away from the polyline before it, so the two merge; with the circle and the polyline
    // at 12 that leaves three points.
    w.Polyline(10.0005, 10, 1);
    w.Polyline(12, 10, 1);
    const CDxfFile d = ReadOk(w.Finish());
    EXPECT_EQ(d.m_points.size(), 3u);
}

TEST(DxfRead, SplinesTakeEveryControlPoint)
{
    // Seven control points, then an ellipse pointing left (a negative axis): both lamps.
    DxfWriter w;
    w.Spline(10, 20, 3, 7);
    w.Ellipse(40, 20, -2.5, 0);
    const CDxfFile d = ReadOk(w.Finish());
    EXPECT_EQ(d.m_curveMode, 1);
    ASSERT_EQ(d.m_points.size(), 2u);
    EXPECT_NEAR(d.m_points[0].x, 10, 1e-6);
    EXPECT_NEAR(d.m_points[0].y, 20, 1e-6);
    // Seven points spread evenly on a circle of radius 3 miss its left edge: x runs from about
    // 7.297 to 13, so the expected size is 2.851 and not 3. Their mean is still 10, while the
    // middle of that range would be 10.149.
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 7; ++i) {
        lo = std::min(lo, 10 + 3 * std::cos(2 * M_PI * i / 7));
        hi = std::max(hi, 10 + 3 * std::cos(2 * M_PI * i / 7));
    }
    EXPECT_NEAR(d.m_points[0].size, (hi - lo) / 2, 1e-6);
    EXPECT_EQ(d.m_points[1].size, 2.5);
}

TEST(DxfRead, ACoordinateOfMinusOneIsAnExtent)
{
    DxfWriter w;
    // -1 is also what the extents hold for an empty drawing, so a reader that took -1 for "not set
    // yet" would lose these real coordinates.
    for (double x : {-1.0, 0.0, 1.0})
        w.Circle(x, -1, 0.1);
    const CDxfFile d = ReadOk(w.Finish());
    EXPECT_EQ((std::array<double, 4>{d.m_minX, d.m_minY, d.m_maxX, d.m_maxY}),
              (std::array<double, 4>{-1, -1, 1, -1}));
    CDxfFile empty;
    EXPECT_EQ(empty.Read(QByteArray("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n")), DxfMsg::None);
    EXPECT_EQ((std::array<double, 4>{empty.m_minX, empty.m_minY, empty.m_maxX, empty.m_maxY}),
              (std::array<double, 4>{-1, -1, -1, -1}));
}

TEST(DxfRead, MarkersOfTextAndFormattedMText)
{
    struct Case {
        const char* text;
        bool mtext;
        bool marker;
        int index;
    };
    // P in either case starts a marker and the number after it counts from 1: "P12 start" gives
    // 11, with the trailing word ignored, and a bare P gives -1. In MText the leading format
    // codes, such as \A1; are skipped before the P is looked for.
    const Case cases[] = {{"P3", false, true, 2},       {"p3", false, true, 2},     {"X3", false, false, 0},
                          {"P", false, true, -1},       {"P12 start", false, true, 11}, {"\\A1;P3", true, true, 2},
                          {"{\\fArial|b0;P7}", true, true, 6}, {"\\A1;X3", true, false, 0}};
    for (const Case& c : cases) {
        int index = 0;
        EXPECT_EQ(DxfMarkerIndex(c.text, c.mtext, &index), c.marker) << c.text;
        if (c.marker) {
            EXPECT_EQ(index, c.index) << c.text;
        }
    }
}

// ---------------------------------------------------------------- chaining

struct ChainCase {
    const char* name;
    std::vector<double> lamps;
    const char* text; // a marker at (0.1, 0), or none
    int port;
    std::vector<std::uint32_t> cells;
};

class ChainDirection : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainDirection, PortAndOrder)
{
    const ChainCase& c = GetParam();
    DxfWriter w;
    for (double x : c.lamps)
        w.Circle(x, 0, 0.4);
    w.Line(0, 0, 1, 0);
    // Drawn from 2 back to 1, so the run must be joined by matching ends whatever the direction of
    // each line.
    w.Line(2, 0, 1, 0); // reversed
    if (c.text)
        w.Text(0.1, 0, c.text);
    CDxfFile d = ReadOk(w.Finish());
    FakeLayout layout;
    ASSERT_TRUE(d.ConvertToLayout(1, 1, layout));
    // Three columns even for TailFree, which has no lamp at x = 2: the line reaching there still
    // widens the grid.
    EXPECT_EQ(layout.cols, 3);
    EXPECT_EQ(layout.rows, 1);
    const auto ports = layout.Ports();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].first, c.port);
    EXPECT_EQ(ports[0].second, c.cells);
}

// TailFree turns the run round: its end at x = 2 has no lamp, so wiring starts from there and
// meets column 1 before column 0. With lamps at both ends the order is from x = 0. P3 picks port
// 2, since ports count from 0, and X3 is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, ChainDirection,
    ::testing::Values(ChainCase{"TailOnALamp", {0, 1, 2}, nullptr, 0, {Code(0, 0), Code(1, 0), Code(2, 0)}},
                      ChainCase{"TailFree", {0, 1}, nullptr, 0, {Code(1, 0), Code(0, 0)}},
                      ChainCase{"MarkerP3", {0, 1, 2}, "P3", 2, {Code(0, 0), Code(1, 0), Code(2, 0)}},
                      ChainCase{"MarkerLowerP3", {0, 1, 2}, "p3", 2, {Code(0, 0), Code(1, 0), Code(2, 0)}},
                      ChainCase{"NoMarkerX3", {0, 1, 2}, "X3", 0, {Code(0, 0), Code(1, 0), Code(2, 0)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DxfConvert, MoreRunsThanPortsWireTheFirst1024AndReportTheRest)
{
    DxfWriter w;
    // Runs lie two units apart so that they stay separate. With 1100 runs and 1024 ports, 76 runs
    // of two lamps are left over: 152 lamps, which stay in m_points, while chains still counts all
    // the runs.
    for (int i = 0; i < 1100; ++i) {
        w.Circle(0, i * 2, 0.4);
        w.Circle(1, i * 2, 0.4);
        w.Line(0, i * 2, 1, i * 2);
    }
    CDxfFile d = ReadOk(w.Finish());
    FakeLayout layout;
    DxfConversion r;
    ASSERT_TRUE(d.ConvertToLayout(1, 1, layout, &r));
    const auto ports = layout.Ports();
    ASSERT_EQ(ports.size(), 1024u);
    EXPECT_EQ(ports.front().first, 0);
    EXPECT_EQ(ports.back().first, 1023);
    EXPECT_EQ(r.chains, 1100);
    EXPECT_EQ(r.unwiredLamps, 76 * 2);
    EXPECT_EQ(d.m_points.size(), 76u * 2);
}

TEST(DxfConvert, MarkedRunsTakeTheirPortsFirst)
{
    // Two runs of two lamps (run 0 at y = 0, run 1 at y = 4); markers at a run's head (x = 0.1)
    // or tail (x = 1.1).
    struct Marker {
        double x, y;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Marker> markers;
        int port0, port1, conflicts;
    };
    // Marked runs are placed first, so P1 on run 1 takes port 0 and pushes run 0 to port 1. In the
    // third case run 1 has P1 at its head and P8 at its tail; the head decides, so nothing clashes
    // with run 0 on port 7. In the last, run 0 gets port 4, the clash is counted, and run 1 ends
    // on port 1.
    const Case cases[] = {
        {"none", {}, 0, 1, 0},
        {"a later marker does not wipe run 0", {{0.1, 4, "P1"}}, 1, 0, 0},
        {"the head's marker first", {{0.1, 0, "P8"}, {0.1, 4, "P1"}, {1.1, 4, "P8"}}, 7, 0, 0},
        {"two markers of one port", {{0.1, 0, "P5"}, {0.1, 4, "P5"}}, 4, 1, 1},
    };
    for (const Case& c : cases) {
        DxfWriter w;
        for (int run = 0; run < 2; ++run) {
            w.Circle(0, run * 4, 0.4);
            w.Circle(1, run * 4, 0.4);
            w.Line(0, run * 4, 1, run * 4);
        }
        for (const Marker& m : c.markers)
            w.Text(m.x, m.y, m.text);
        CDxfFile d = ReadOk(w.Finish());
        FakeLayout layout;
        DxfConversion r;
        ASSERT_TRUE(d.ConvertToLayout(1, 1, layout, &r)) << c.name;
        ASSERT_NE(layout.ctrl, nullptr);
        const auto& ports = layout.ctrl->m_ports;
        // Rows count down from the top of the drawing: run 0 at y = 0 lands in row 4 and run 1 at
        // y = 4 in row 0.
        EXPECT_EQ(ports[std::size_t(c.port0)], (std::vector<std::uint32_t>{Code(0, 4), Code(1, 4)})) << c.name;
        EXPECT_EQ(ports[std::size_t(c.port1)], (std::vector<std::uint32_t>{Code(0, 0), Code(1, 0)})) << c.name;
        EXPECT_EQ(layout.Ports().size(), 2u) << c.name;
        EXPECT_EQ(r.markerConflicts, c.conflicts) << c.name;
        EXPECT_EQ(r.wiredLamps, 4) << c.name;
    }
}

TEST(DxfConvert, LampsOnNoRunAreCountedAndStay)
{
    DxfWriter w;
    w.Circle(0, 0, 0.4);
    w.Circle(1, 0, 0.4);
    // No line reaches this lamp. After the conversion m_points holds just what was not wired, so
    // it alone remains.
    w.Circle(5, 5, 0.4);
    w.Line(0, 0, 1, 0);
    CDxfFile d = ReadOk(w.Finish());
    FakeLayout layout;
    DxfConversion r;
    ASSERT_TRUE(d.ConvertToLayout(1, 1, layout, &r));
    EXPECT_EQ(r.offRunLamps, 1);
    ASSERT_EQ(d.m_points.size(), 1u);
    EXPECT_EQ(d.m_points[0].x, 5.0);
}

TEST(DxfConvert, ADrawingBelowOneUnitIsInHundredths)
{
    DxfWriter w;
    // The whole drawing spans only 0.5, so its coordinates are taken times 100: 0.25 becomes 25,
    // and 25 times 0.04 is column 1.
    w.Circle(0, 0, 0.01);
    w.Circle(0.25, 0, 0.01);
    w.Circle(0.5, 0, 0.01);
    w.Line(0, 0, 0.25, 0);
    w.Line(0.25, 0, 0.5, 0);
    CDxfFile d = ReadOk(w.Finish());
    FakeLayout layout;
    ASSERT_TRUE(d.ConvertToLayout(0.04f, 0.04f, layout)); // 25 hundredths a cell
    EXPECT_EQ(layout.cols, 3);
    const auto ports = layout.Ports();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].second, (std::vector<std::uint32_t>{Code(0, 0), Code(1, 0), Code(2, 0)}));
}

TEST(DxfConvert, BadSpacingsAndHugeGridsChangeNothing)
{
    DxfWriter w;
    w.Circle(0, 0, 1);
    w.Circle(1e6, 1e6, 1);
    w.Line(0, 0, 1e6, 1e6);
    // One drawing serves all the cases and the final success, so each refusal must leave its lamps
    // in place.
    CDxfFile d = ReadOk(w.Finish());
    struct Case {
        float sx, sy;
        DxfMsg message;
    };
    // A span of 1e6 at 0.05 gives 50001 cells a side. That would fit the 16 bits of a cell code,
    // but the product is about 2.5 billion cells.
    const Case cases[] = {{0, 1, DxfMsg::BadSpacing},
                          {-1, 1, DxfMsg::BadSpacing},
                          {std::nanf(""), 1, DxfMsg::BadSpacing},
                          {1, 1, DxfMsg::GridTooLarge},
                          {0.05f, 0.05f, DxfMsg::GridTooLarge}, // 50001 a side: above the cell cap
                          {INFINITY, 1, DxfMsg::BadSpacing}};
    for (const Case& c : cases) {
        FakeLayout layout;
        DxfConversion r;
        EXPECT_FALSE(d.ConvertToLayout(c.sx, c.sy, layout, &r));
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(layout.resets, 0);
        EXPECT_EQ(d.m_points.size(), 2u);
    }
    FakeLayout layout;
    EXPECT_TRUE(d.ConvertToLayout(0.001f, 0.001f, layout));
    EXPECT_EQ(layout.cols, 1001);
}

// ---------------------------------------------------------------- hostile files

TEST(DxfRead, HostileFilesAreRefusedOrReadSafely)
{
    DxfWriter w;
    w.Layers({{"0", 7}});
    w.Circle(1, 2, 0.5);
    w.Circle(4, 2, 0.5);
    w.Line(1, 2, 4, 2);
    const QByteArray good = w.Finish();
    struct Case {
        const char* name;
        QByteArray bytes;
        DxfMsg message;
        std::size_t points; // when read
    };
    QByteArray absurd = good;
    // QByteArray::replace changes every match, so the second circle's centre and the line's end
    // are altered together. 1e300 is a valid double that only a range check can refuse; 1e999
    // further down overflows one.
    absurd.replace("4.0\n", "1e300\n");
    QByteArray notNumber = good;
    notNumber.replace("\n4.0\n", "\nnan\n");
    QByteArray overflow = good;
    overflow.replace("\n4.0\n", "\n1e999\n");
    QByteArray hugeCount = good;
    // The count exceeds a signed 32-bit integer. Both lamps are still expected, so reading must
    // not depend on it.
    hugeCount.replace("70\n1\n", "70\n4000000000\n");
    // Twenty bytes past the start of the second CIRCLE is still inside that entity; it is dropped
    // incomplete, leaving one lamp.
    const int cut = good.indexOf("CIRCLE", good.indexOf("CIRCLE") + 1) + 20;
    // Damage after valid pairs ends the reading and keeps the entities already complete, as with
    // zz in place of a code. Input without a single valid pair is no drawing at all.
    const Case cases[] = {
        {"binary", QByteArray("AutoCAD Binary DXF\r\n\x1a", 21) + QByteArray(64, '\0'), DxfMsg::Binary, 0},
        {"not a drawing", QByteArray("\x89PNG\r\n\x1a\n rest"), DxfMsg::NotDxf, 0},
        {"absurd coordinate", absurd, DxfMsg::OutOfRange, 0},
        {"not a number", notNumber, DxfMsg::OutOfRange, 0},
        {"overflowing number", overflow, DxfMsg::OutOfRange, 0},
        {"huge table count", hugeCount, DxfMsg::None, 2},
        {"cut in an entity", good.left(cut), DxfMsg::None, 1},
        {"code without a value", good.left(good.lastIndexOf("EOF")) + "0\n", DxfMsg::None, 2},
        {"bad code later", good.left(good.indexOf("LINE")) + "zz\nLINE\n", DxfMsg::None, 2},
        {"empty", QByteArray(), DxfMsg::NotDxf, 0},
        {"blank lines", QByteArray("\n \r\n\n"), DxfMsg::NotDxf, 0},
        {"a code without its value", QByteArray("0\n"), DxfMsg::NotDxf, 0},
    };
    for (const Case& c : cases) {
        // Every case starts from a drawing with one lamp at (7, 7). A refused read must keep it,
        // and a successful one must replace it rather than add to it.
        CDxfFile d = ReadOk([] {
            DxfWriter k;
            k.Circle(7, 7, 1);
            return k.Finish();
        }());
        EXPECT_EQ(d.Read(c.bytes), c.message) << c.name;
        if (c.message == DxfMsg::None) {
            EXPECT_EQ(d.m_points.size(), c.points) << c.name;
        } else {
            // Refused: the drawing read before stays.
            ASSERT_EQ(d.m_points.size(), 1u) << c.name;
            EXPECT_EQ(d.m_points[0].x, 7.0) << c.name;
        }
    }
}

// ---------------------------------------------------------------- spacing and preview

TEST(DxfSpacing, TheMostFrequentGapOfDistinctValues)
{
    struct Case {
        std::vector<std::pair<double, double>> points;
        double size;
        float x, y;
    };
    // Values closer than the tolerance merge before gaps are counted: in the second case 0.3 joins
    // 0, leaving 0, 5, 10 and a gap of 5. An axis with one distinct value has no gap and gets 6,
    // as both axes do for the single point.
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {20, 0}, {40, 0}}, 1, 10, 6},
        {{{0, 0}, {0.3, 0}, {5, 2}, {10, 4}}, 0, 5, 2},       // size 0: the tolerance is 0.5
        {{{0, 0}, {3, 0}, {5, 0}, {8, 0}, {10, 0}}, 0.1, 3, 6}, // 3, 2, 3, 2: the first on ties
        {{{5, 5}}, 1, 6, 6},
    };
    for (const Case& c : cases) {
        CDxfFile d;
        for (const auto& [x, y] : c.points)
            d.m_points.push_back({x, y, c.size});
        d.EstimateSpacing();
        EXPECT_EQ(d.m_spacingX, c.x);
        EXPECT_EQ(d.m_spacingY, c.y);
    }
}

TEST(DxfPreview, LinesAndPointsScaledIntoTheBox)
{
    DxfWriter w;
    w.Circle(0, 0, 1);
    w.Circle(100, 50, 1);
    w.Line(0, 0, 100, 50);
    const CDxfFile d = ReadOk(w.Finish());
    QImage image(220, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter is confined to this block because it must finish before the pixels are read.
        QPainter p(&image);
        p.setPen(Qt::black);
        d.DrawPreview(p, 10, 10, 210, 110);
    }
    // Scale 2: (0, 0) at (10, 110), (100, 50) at (210, 10); the circles are 8 pixels wide.
    EXPECT_NE(image.pixel(110, 60), qRgb(255, 255, 255)); // the line's middle
    // 14 is 10 plus the half width of 4, the right edge of the first circle; the line has already
    // risen to y = 108 there, so the circle alone colours this pixel.
    EXPECT_NE(image.pixel(14, 110), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(206, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(110, 20), qRgb(255, 255, 255));
    // An empty drawing draws nothing.
    QImage blank(50, 50, QImage::Format_RGB32);
    blank.fill(Qt::white);
    {
        QPainter p(&blank);
        // The extents of an empty drawing span nothing, so there is no scale to derive from them.
        CDxfFile().DrawPreview(p, 0, 0, 50, 50);
    }
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(blank.pixel(x, y), qRgb(255, 255, 255));
}

} // namespace
