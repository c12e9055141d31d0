#pragma once
// Writes small ASCII DXF drawings in the conventions of the usual CAD writers: R12 (plain
// pairs), R2000 and R2018 (handles, subclass markers, owner handles, extrusions, CRLF line
// ends). The fuzz seeds, the tests and the benchmarks make their drawings with it; the editor
// itself writes no DXF.
#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace dxfwrite {

enum class Dialect { R12, R2000, R2018 };

class DxfWriter {
public:
    explicit DxfWriter(Dialect d = Dialect::R12, bool crlf = false);

    // A layer table with these layers (name, colour; a negative colour is off).
    void Layers(const std::vector<std::pair<std::string, int>>& layers);
    // The ENTITIES section is opened by the first entity and closed by Finish.
    void Circle(double x, double y, double r, const std::string& layer = "0");
    void Line(double x1, double y1, double x2, double y2, const std::string& layer = "0");
    void Insert(double x, double y, const std::string& layer = "0", double scale = 1.0);
    void Text(double x, double y, const std::string& text, const std::string& layer = "0");
    // A closed polyline around (x, y) of radius r, with n vertices (old form, or lightweight).
    void Polyline(double x, double y, double r, int n = 8);
    void LwPolyline(double x, double y, double r, int n = 8);
    // A spline whose n control points lie on a circle of radius r around (x, y).
    void Spline(double x, double y, double r, int n = 12);
    void Ellipse(double x, double y, double majorX, double majorY, double ratio = 1.0);
    // Raw pairs, as they stand.
    void Pair(int code, const std::string& value);
    QByteArray Finish();

private:
    void Begin(const char* type, const std::string& layer, const char* subclass);
    void Num(int code, double v);
    std::string NextHandle();
    void OpenEntities();

    Dialect m_d;
    bool m_crlf;
    bool m_entitiesOpen = false;
    unsigned m_handle = 0x10; // "10" first: a handle that looks like a group code
    std::string m_out;
};

} // namespace dxfwrite
