/*
 * Builds an ASCII DXF drawing in memory, one group code and value at a time, and hands it over as
 * bytes. The constructor writes the header at once, and everything later is appended to m_out
 * through Pair, so the order of calls is the order in the drawing. Layers has to come before the
 * first entity, or its section would land inside ENTITIES. The entity methods go through Begin,
 * which opens that section when needed and adds the dialect's handles and markers; Finish comes
 * last.
 */
#include "layout/dxf/DxfWriter.h"

#include <cmath>
#include <cstdio>

namespace dxfwrite {

DxfWriter::DxfWriter(Dialect d, bool crlf) : m_d(d), m_crlf(crlf)
{
    Pair(0, "SECTION");
    Pair(2, "HEADER");
    Pair(9, "$ACADVER");
    Pair(1, d == Dialect::R12 ? "AC1009" : d == Dialect::R2000 ? "AC1015" : "AC1032");
    if (d != Dialect::R12) {
        Pair(9, "$HANDSEED");
        Pair(5, "FFFF");
    }
    Pair(0, "ENDSEC");
}

void DxfWriter::Pair(int code, const std::string& value)
{
    const char* eol = m_crlf ? "\r\n" : "\n";
    char buf[16];
    // R12 writers right-align the codes in three columns.
    std::snprintf(buf, sizeof buf, m_d == Dialect::R12 ? "%3d" : "%d", code);
    m_out += buf;
    m_out += eol;
    m_out += value;
    m_out += eol;
}

// Ten significant digits, with ".0" added when the text would otherwise read as an integer: 6
// gives "6.0", 2.5 stays, and 1e12 stays "1e+12" because it has an exponent.
void DxfWriter::Num(int code, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    std::string s = buf;
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    Pair(code, s);
}

// One counter serves layers, the block and the entities, so no two calls give the same handle:
// "10", "11" and so on in upper-case hex without a prefix.
std::string DxfWriter::NextHandle()
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", m_handle++);
    return buf;
}

void DxfWriter::Layers(const std::vector<std::pair<std::string, int>>& layers)
{
    Pair(0, "SECTION");
    Pair(2, "TABLES");
    Pair(0, "TABLE");
    Pair(2, "LAYER");
    if (m_d != Dialect::R12) {
        Pair(5, NextHandle());
        Pair(330, "0");
        Pair(100, "AcDbSymbolTable");
    }
    Pair(70, std::to_string(layers.size()));
    for (const auto& [name, colour] : layers) {
        Pair(0, "LAYER");
        if (m_d != Dialect::R12) {
            Pair(5, NextHandle());
            Pair(330, "2");
            Pair(100, "AcDbSymbolTableRecord");
            Pair(100, "AcDbLayerTableRecord");
        }
        Pair(2, name);
        Pair(70, "0");
        Pair(62, std::to_string(colour));
        Pair(6, "CONTINUOUS");
        if (m_d == Dialect::R2018) {
            Pair(370, "-3");
            Pair(390, "F");
        }
    }
    Pair(0, "ENDTAB");
    Pair(0, "ENDSEC");
}

void DxfWriter::OpenEntities()
{
    // Makes repeated calls harmless: every entity calls this through Begin, and Finish calls it so
    // that a drawing without entities still has an (empty) ENTITIES section to close.
    if (m_entitiesOpen)
        return;
    m_entitiesOpen = true;
    if (m_d != Dialect::R12) {
        // A block section before the entities, with a circle in it (block-local geometry).
        Pair(0, "SECTION");
        Pair(2, "BLOCKS");
        Pair(0, "BLOCK");
        Pair(5, NextHandle());
        Pair(330, "1F");
        Pair(100, "AcDbEntity");
        Pair(8, "0");
        Pair(100, "AcDbBlockBegin");
        // Insert refers to the block by this name, so the two strings have to stay equal.
        Pair(2, "LAMP");
        Pair(70, "0");
        Num(10, 0);
        Num(20, 0);
        Num(30, 0);
        Pair(0, "ENDBLK");
        Pair(5, NextHandle());
        Pair(100, "AcDbEntity");
        Pair(8, "0");
        Pair(100, "AcDbBlockEnd");
        Pair(0, "ENDSEC");
    }
    Pair(0, "SECTION");
    Pair(2, "ENTITIES");
}

void DxfWriter::Begin(const char* type, const std::string& layer, const char* subclass)
{
    OpenEntities();
    Pair(0, type);
    if (m_d != Dialect::R12) {
        Pair(5, NextHandle());
        Pair(330, "1F");
        if (m_d == Dialect::R2018) {
            // The 330 between the braces repeats the code of the owner handle above, so an R2018
            // entity carries group 330 twice.
            Pair(102, "{ACAD_REACTORS");
            Pair(330, "20");
            Pair(102, "}");
        }
        Pair(100, "AcDbEntity");
    }
    Pair(8, layer);
    if (m_d == Dialect::R2018) {
        Pair(370, "-1");
        Pair(420, "16711680");
    }
    if (m_d != Dialect::R12 && subclass)
        Pair(100, subclass);
}

void DxfWriter::Circle(double x, double y, double r, const std::string& layer)
{
    Begin("CIRCLE", layer, "AcDbCircle");
    Num(10, x);
    Num(20, y);
    if (m_d != Dialect::R2018)
        Num(30, 0); // 2D exporters leave z out
    Num(40, r);
    if (m_d != Dialect::R12) {
        Num(210, 0);
        Num(220, 0);
        Num(230, 1);
    }
}

void DxfWriter::Line(double x1, double y1, double x2, double y2, const std::string& layer)
{
    Begin("LINE", layer, "AcDbLine");
    if (m_d == Dialect::R2018)
        Num(39, 0);
    Num(10, x1);
    Num(20, y1);
    Num(30, 0);
    Num(11, x2);
    Num(21, y2);
    Num(31, 0);
}

void DxfWriter::Insert(double x, double y, const std::string& layer, double scale)
{
    Begin("INSERT", layer, "AcDbBlockReference");
    Pair(2, "LAMP");
    Num(10, x);
    Num(20, y);
    Num(30, 0);
    // An omitted scale means 1 in DXF, so the groups appear only when they change something.
    if (scale != 1.0) {
        Num(41, scale);
        Num(42, scale);
    }
}

void DxfWriter::Text(double x, double y, const std::string& text, const std::string& layer)
{
    Begin("TEXT", layer, "AcDbText");
    Num(10, x);
    Num(20, y);
    Num(30, 0);
    Num(40, 2.5);
    Pair(1, text);
    // TEXT carries its subclass marker twice in the newer dialects, the second time after the
    // string.
    if (m_d != Dialect::R12)
        Pair(100, "AcDbText");
}

void DxfWriter::Polyline(double x, double y, double r, int n)
{
    Begin("POLYLINE", "0", "AcDb2dPolyline");
    Pair(66, "1");
    Num(10, 0);
    Num(20, 0);
    Num(30, 0);
    // The closed flag joins the last vertex to the first, so the loop does not repeat the start:
    // with n = 8 it stops at 315 degrees.
    Pair(70, "1");
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        // Each vertex is an entity of its own with its own handle; the zero point in the POLYLINE
        // itself is only a placeholder, and SEQEND ends the run.
        Begin("VERTEX", "0", "AcDbVertex");
        Num(10, x + r * std::cos(a));
        Num(20, y + r * std::sin(a));
        Num(30, 0);
    }
    Begin("SEQEND", "0", nullptr);
}

// Unlike Polyline, the vertices are repeated 10/20 pairs inside a single entity, announced by the
// count in group 90.
void DxfWriter::LwPolyline(double x, double y, double r, int n)
{
    Begin("LWPOLYLINE", "0", "AcDbPolyline");
    Pair(90, std::to_string(n));
    Pair(70, "1");
    Num(43, 0);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        Num(10, x + r * std::cos(a));
        Num(20, y + r * std::sin(a));
    }
}

void DxfWriter::Spline(double x, double y, double r, int n)
{
    Begin("SPLINE", "0", "AcDbSpline");
    Num(210, 0);
    Num(220, 0);
    Num(230, 1);
    Pair(70, "11");
    Pair(71, "3");
    // A spline has control points + degree + 1 knots: with degree 3 and n = 12 that is 16, and the
    // loop below writes just as many, 0 to 15.
    Pair(72, std::to_string(n + 4));
    Pair(73, std::to_string(n));
    Pair(74, "0");
    for (int i = 0; i < n + 4; ++i)
        Num(40, i);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        Num(10, x + r * std::cos(a));
        Num(20, y + r * std::sin(a));
        Num(30, 0);
    }
}

void DxfWriter::Ellipse(double x, double y, double majorX, double majorY, double ratio)
{
    Begin("ELLIPSE", "0", "AcDbEllipse");
    Num(10, x);
    Num(20, y);
    Num(30, 0);
    // The major axis end is given relative to the centre, not as a drawing position; the
    // parameters 0 to 2 pi make the ellipse a full one.
    Num(11, majorX);
    Num(21, majorY);
    Num(31, 0);
    Num(40, ratio);
    Num(41, 0);
    Num(42, 2 * M_PI);
}

// Appends the closing pairs to m_out on each call, so call it once, after the last entity.
QByteArray DxfWriter::Finish()
{
    OpenEntities();
    Pair(0, "ENDSEC");
    Pair(0, "EOF");
    return QByteArray::fromStdString(m_out);
}

} // namespace dxfwrite
