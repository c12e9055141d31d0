// Feeds bytes to the DXF reader as a drawing file. The first byte picks the spacing of the
// conversion that follows a read (1 .. 64 drawing units a cell, or the estimated one for 0). A
// refused drawing must name its reason and keep the drawing read before; an accepted one must
// hold finite points inside its extents, and its conversion and placement must keep every cell
// code inside the grid and account for every lamp.
#include "core/model/CtrlData.h"
#include "layout/dxf/DxfFile.h"
#include "layout/dxf/PictureLamps.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

class Target : public IDxfLayoutTarget {
public:
    void NewLayout(int c, int r) override
    {
        cols = c;
        rows = r;
        ctrl = std::make_unique<CCtrlData>(std::uint8_t(0));
    }
    CCtrlData* FirstController() override { return ctrl.get(); }
    void PortsChanged() override {}
    int cols = 0, rows = 0;
    std::unique_ptr<CCtrlData> ctrl;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    CDxfFile d;
    d.m_points.push_back({7, 7, 1});
    const DxfMsg r = d.Read(file);
    if (r != DxfMsg::None) {
        if (DxfMsgText(r).isEmpty() || d.m_points.size() != 1 || d.m_points[0].x != 7)
            std::abort();
        return 0;
    }
    for (const CPoint3D& p : d.m_points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.size) || p.size < 0)
            std::abort();
        if (p.x < d.m_minX || p.x > d.m_maxX || p.y < d.m_minY || p.y > d.m_maxY)
            std::abort();
    }
    const float spacing = data[0] == 0 ? d.m_spacingX : float(data[0] & 63) + 1.0f;
    const float s = 1.0f / spacing;
    const DxfConversion plan = d.PlanConversion(s, s);
    if (!plan.ok())
        return 0;
    if (plan.cols < 1 || plan.cols > 65535 || plan.rows < 1 || plan.rows > 65535)
        std::abort();
    int cells = 0;
    for (const auto& [port, codes] : plan.ports) {
        if (port < 0 || port >= CCtrlData::kMaxPorts)
            std::abort();
        for (std::uint32_t code : codes)
            if (int(code & 0xFFFF) >= plan.cols || int(code >> 16) >= plan.rows)
                std::abort();
        cells += int(codes.size());
    }
    if (cells != plan.wiredLamps || plan.wiredLamps + plan.unwiredLamps + plan.offRunLamps != int(d.m_points.size()))
        std::abort();
    if (!d.m_lines.empty()) {
        Target t;
        const std::size_t before = d.m_points.size();
        d.ConvertToLayout(s, s, t);
        if (d.m_points.size() + std::size_t(plan.wiredLamps) != before)
            std::abort();
    }
    if (d.HasExtents() && d.m_points.size() < 20000) {
        const double f = d.Hundredths() ? 100.0 : 1.0;
        const double w = std::trunc((d.m_maxX - d.m_minX) * f + 1.5), h = std::trunc((d.m_maxY - d.m_minY) * f + 1.5);
        if (w < 1e5 && h < 1e5) {
            const pixels::Placement p = pixels::PlaceDrawingLamps(d, unsigned(w), unsigned(h), s, s);
            if (p.ok() && p.placed + p.unplaced > int(d.m_points.size()))
                std::abort();
        }
    }
    return 0;
}
