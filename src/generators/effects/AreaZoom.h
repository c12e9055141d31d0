#pragma once
// Area zoom: concentric copies of a closed outline fill the region, one pixel apart, and the
// colours of the sequence move ring by ring, one ring per frame ("Diffusing" outwards from
// the innermost ring, "Shrink" inwards from the outermost); or "SkyFlower": copies of the
// outline grow at random places of the whole frame in random sequence colours.
//
// Runs go through the generator protocol (GeneratorProtocol.h): the region from the
// selection (SkyFlower: the whole frame), one undo step for the frames made, insert or
// overwrite, mini mode; in W/Y mode the 5-channel frames are made in the same pass: the rings
// painted from the 5-channel frame before, the SkyFlower frames taken from the 24-bit frame
// just drawn (its colours over the 5-channel background), so both lists stay index for index.
#include "core/model/GeneratorProtocol.h"
#include "generators/effects/OutlineEditor.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>

namespace areazoom {

enum Mode : int { Diffusing = 0, Shrink = 1, SkyFlower = 2 };

struct Params {
    outline::Outline outline;
    PointI centre;
    // 0..8 row by row from the top left: where the zoom centre lands in the region.
    int anchor = 4;
    // Edge probes that may lie inside the outline before it stops growing (1..8).
    int threshold = 6;
    int mode = Diffusing;
    int count = 100;
};

// At least 3 points, a box at least 1 pixel wide and high, an enclosed area (not all
// collinear) and kinds a path can be made of.
bool UsableOutline(const outline::Outline& o);

// The anchor pixel of the region w x h (picture rows from the top).
PointI AnchorPixel(int anchor, int w, int h);

// The label picture of the rings: w x h, each pixel the number of the smallest copy of the
// outline that covers it (0: none). Exposed for the tests.
std::vector<std::int32_t> RingLabels(const QPainterPath& path, QPointF centre, int w, int h, int anchor,
                                     int threshold, int* rings = nullptr);
// The ring list over region r (stored rows from the bottom): outermost first; the picture's
// top row is the region's top row as the frame view shows it.
paint::PathList BuildRings(const QPainterPath& path, QPointF centre, const paint::Rect& r, int anchor,
                           int threshold);

// A polyline 1 pixel wide into a 24-bit frame (y: stored rows), clipped; a single point draws
// a dot. SkyFlower draws its flowers with it.
void StrokePolyline(CFrameData& f, const QPolygonF& poly, const paint::Pixel<3>& c);

// The dialog's OK: the frames of the chosen mode; returns the 24-bit frames made (0 for an
// unusable outline or a count below 1 in the ring modes, below 2 for SkyFlower, which makes
// count - 1 frames).
int GenAreaZoom(IGeneratorHost& host, IColorCursor& colors, const Params& p, const GeneratorFlags& flags);

} // namespace areazoom
