#pragma once
// A CAD drawing (ASCII DXF) as a lamp layout: the lamp points (circles, polylines and
// lightweight polylines, splines, ellipses or block insertions), the cable runs (lines), the
// layer table and the numbered text markers ("P<n>"), the lamp spacing estimated from the
// points, the conversion into a wired layout on the first controller, and a scaled preview.
//
// The reader takes strict pairs of lines (an integer group code, then the whole value line,
// with blanks and a trailing CR stripped), acts on entity types only at code 0 and collects
// each entity's groups by code, so that handles, subclass markers, extrusions and omitted
// optional groups of newer writers do not shift the values it takes. Reading is transactional:
// a file that is refused leaves the drawing as it was.
//
// Two reading modes, chosen by probing the file: mode 0 (the drawing has circles) reads the
// ENTITIES section with the layers honoured; mode 1 (splines or ellipses and no circle) reads
// every entity from the start of the file with the layers ignored.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class CCtrlData;
class QPainter;

struct DXFLine {
    double x1 = 0, y1 = 0, z1 = 0;
    double x2 = 0, y2 = 0, z2 = 0;
    std::uint32_t handle = 0;
    std::string layer;
};

struct CPoint3D {
    double x = 0, y = 0;
    // The lamp's radius in drawing units: its capture distance and the source of the tolerances.
    double size = 0;
};

struct DxfLayer {
    std::string name;
    int colour = 0; // negative: the layer is off
};

struct DxfMarker {
    double x = 0, y = 0;
    double h = 0;   // the text height, kept
    int index = -1; // the number after the "P", minus 1
};

// Why a drawing was refused or could not be converted.
enum class DxfMsg {
    None,
    OpenFail,      // the file could not be read
    TooLarge,      // the file is larger than the reader takes
    Binary,        // a binary DXF
    NotDxf,        // no group-code pairs at all
    OutOfRange,    // a coordinate or size that is not a number or absurdly large
    TooMany,       // more entities than the reader takes
    BadSpacing,    // a spacing of 0 or less (or not a number)
    GridTooLarge,  // the grid would pass the layout's limits (layout::GridSizeFits)
    NoLamps,       // a drawing that reads but holds no lamp: there is nothing to import
};
QString DxfMsgText(DxfMsg m);
// The same naming the grid of cols x rows the spacing asked for (GridTooLarge: the limit it
// passes, layout's GridTooLargeText).
QString DxfMsgText(DxfMsg m, double cols, double rows);

// Where the conversion puts its layout: a new empty layout of cols x rows with one reset
// controller, that controller, and the refresh of the port list afterwards.
class IDxfLayoutTarget {
public:
    virtual ~IDxfLayoutTarget() = default;
    virtual void NewLayout(int cols, int rows) = 0;
    virtual CCtrlData* FirstController() = 0;
    virtual void PortsChanged() = 0;
};

// The conversion worked out without touching anything.
struct DxfConversion {
    DxfMsg message = DxfMsg::None;
    int cols = 0;
    int rows = 0;
    // GridTooLarge: the grid the spacing asked for.
    double wantCols = 0;
    double wantRows = 0;
    bool hundredths = false;
    // The wired ports: port index and its cell codes in wiring order, ports ascending.
    std::vector<std::pair<int, std::vector<std::uint32_t>>> ports;
    // Indices into m_points of the lamps the ports took.
    std::vector<int> taken;
    int chains = 0;
    int wiredLamps = 0;
    // Lamps of runs that found no free port (the controller has 1024).
    int unwiredLamps = 0;
    // Lamps on no run at all.
    int offRunLamps = 0;
    // Markers naming a port another marker named before (the later run takes a free port).
    int markerConflicts = 0;
    // The lines of the last chain, head to tail.
    std::vector<DXFLine> lastChain;
    bool ok() const { return message == DxfMsg::None; }
};

class CDxfFile {
public:
    // Files above this are refused.
    static constexpr qint64 kMaxFileBytes = qint64(512) << 20;
    // Lamp points, insertions and lines each above this are refused.
    static constexpr std::size_t kMaxEntities = std::size_t(4) << 20;
    // Coordinates and sizes beyond this (or not numbers) are refused.
    static constexpr double kMaxCoordinate = 1e12;

    CDxfFile() = default;
    virtual ~CDxfFile();
    CDxfFile(const CDxfFile&) = default;
    CDxfFile& operator=(const CDxfFile&) = default;
    CDxfFile(CDxfFile&&) = default;
    CDxfFile& operator=(CDxfFile&&) = default;

    // Reads a whole drawing. On a refusal the drawing stays as it was and the reason is given;
    // a file cut short gives the entities before the cut.
    DxfMsg Read(const QByteArray& bytes);
    DxfMsg ReadFile(const QString& path);

    // Works out the conversion with sx and sy grid cells per drawing unit (the reciprocals of
    // the spacings): the grid from the extents (in hundredths for a drawing below 1 unit wide),
    // the lines chained into runs, the lamps along each run onto one port each.
    DxfConversion PlanConversion(float sx, float sy) const;
    // Carries the conversion out: a refused plan changes nothing (false, the reason in report).
    // Otherwise the target gets a new layout of the plan's grid and the ports, the wired lamps
    // leave m_points and m_lines keeps the last chain. True when a lamp went onto a port.
    bool ConvertToLayout(float sx, float sy, IDxfLayoutTarget& target, DxfConversion* report = nullptr);

    // The lines and points scaled into the box, centred; nothing for an empty drawing.
    void DrawPreview(QPainter& p, int left, int top, int right, int bottom) const;

    bool HasExtents() const { return m_extentsSet; }
    // The width of the region the dialog shows (hundredths below 1 unit): trunc(span + 1.5).
    bool Hundredths() const { return m_maxX - m_minX < 1.0; }

    // Extents; -1.0 each while nothing set them.
    double m_minX = -1.0, m_minY = -1.0, m_maxX = -1.0, m_maxY = -1.0;
    std::vector<DXFLine> m_lines;
    std::vector<CPoint3D> m_points;
    std::vector<CPoint3D> m_insertPoints;
    float m_spacingX = 6.0f, m_spacingY = 6.0f;
    int m_curveMode = 0;
    std::vector<DxfLayer> m_layers;
    std::vector<DxfMarker> m_markers;
    // Whether the file had a layer table (without one every layer is on).
    bool m_hasLayerTable = false;

    // The most frequent gap between distinct x (y) values of the points; unchanged below two.
    void EstimateSpacing();
    void UpdateExtents(double x, double y);
    void ResetExtents();

private:
    bool m_extentsSet = false;
};

// The grid a conversion makes for sx, sy cells per unit over the extents (hundredths below 1
// unit wide): refused for a spacing of 0 or less and for grids above 65535 a side or the cap.
struct DxfGrid {
    DxfMsg message = DxfMsg::None;
    int cols = 0;
    int rows = 0;
    // GridTooLarge: the grid the spacing asked for.
    double wantCols = 0;
    double wantRows = 0;
    bool hundredths = false;
};
DxfGrid DxfGridFor(double minX, double minY, double maxX, double maxY, float sx, float sy);
// The marker index of a text ("P3" gives 2, "p" gives -1), or nothing (false) when the text
// does not start with "P"; MTEXT formatting is stripped first when mtext is set.
bool DxfMarkerIndex(const std::string& text, bool mtext, int* index);
