/*
 * Moves colours between the LEDs of the sphere's rings, either along each ring or through bands
 * lying around an axis. Both effects give a GeneratorRun a 24-bit paint callback and a 5-channel
 * one, joined by a TwinOfLast: the first callback records the frame it is painting, and the second
 * copies that frame's colours, so it depends on the first having run. A flow builds each frame
 * from its source frame, while a turn sorts the LEDs into bands once and computes its frames from
 * a saved copy of the first source.
 */
#include "generators/effects/SphereEffects.h"

#include "core/model/FrameData.h"
#include "core/model/GlowcastApp.h"
#include "generators/effects/WholeFrameHost.h"
#include "layout/sphere/SphereModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace design {

namespace {

// A 5-channel frame beside each new 24-bit frame: the 24-bit frame's colours copied in.
struct TwinOfLast {
    CFrameData* last = nullptr;
    GeneratorRun::PaintWY paint()
    {
        // The lambda holds a pointer to this object, so the object must outlive the run that calls
        // it.
        return [this](CFrameDataWY& f, const CFrameDataWY&, const PassInfo&) {
            if (last)
                CopyFrameToWY(*last, f);
        };
    }
};

// The LED's position on the unit sphere (its centre), or null for a damaged ring.
const double* ledPos(const CRing& ring, int i)
{
    // A centre takes three doubles, so LED 4 needs at least 15 values in m_centers.
    if (i < 0 || i >= ring.m_count || (std::size_t(i) + 1) * 3 > ring.m_centers.size())
        return nullptr;
    return ring.Center(i);
}

// The turns write new frames only: the application's overwrite mode is off while they run.
class InsertOnly {
public:
    InsertOnly() : m_saved(theApp.m_overwrite) { theApp.m_overwrite = 0; }
    // Restoring in the destructor covers early returns and exceptions as well.
    ~InsertOnly() { theApp.m_overwrite = m_saved; }
    InsertOnly(const InsertOnly&) = delete;
    InsertOnly& operator=(const InsertOnly&) = delete;

private:
    decltype(theApp.m_overwrite) m_saved;
};

} // namespace

int SphereRingRows(const CSphereRings& rings, int height) { return std::max(std::min(rings.size(), height), 0); }

std::vector<SphereBand> BuildSphereBands(const CSphereRings& rings, SphereAxis axis, int width, int height)
{
    // Half the width, rounded up: 7 columns give 4 bands, 8 also give 4, and 0 gives none.
    const int k = width - width / 2;
    if (k < 1)
        return {};
    std::vector<SphereBand> bands(static_cast<std::size_t>(k));
    const int rows = SphereRingRows(rings, height);
    // The reference ring lookup below needs at least one row, so the bands are returned empty
    // here.
    if (rows < 1)
        return bands;
    const int axisIndex = axis == SphereAxis::Y ? 1 : 0;
    const auto coordOf = [&](const CRing& ring, int i, double& v) {
        const double* p = ledPos(ring, i);
        if (!p || !std::isfinite(p[axisIndex]))
            return false;
        v = p[axisIndex];
        return true;
    };

    // The reference ring: the middle one, or the one below it when that has more LEDs.
    const int m = rows / 2;
    int ref = m;
    if (m > 0 && rings[m].m_count < rings[m - 1].m_count)
        ref = m - 1;
    std::vector<double> v;
    for (int i = 0; i < rings[ref].m_count; ++i)
        if (double c = 0; coordOf(rings[ref], i, c))
            v.push_back(c);
    std::sort(v.begin(), v.end());
    // 2.0 lies above every coordinate on a unit sphere, so the first band left with it takes all
    // the remaining LEDs.
    std::vector<double> t(static_cast<std::size_t>(k), 2.0);
    for (int b = 0; b < k; ++b) {
        // With width 8 and enough coordinates, b = 0 averages v[1] and v[2], b = 1 averages v[3]
        // and v[4], b = 2 averages v[5] and v[6], and b = 3 stops at the width.
        const std::size_t hi = std::size_t(2 * b + 2);
        if (2 * b + 2 >= width || hi >= v.size())
            break;
        t[std::size_t(b)] = (v[hi - 1] + v[hi]) / 2;
    }
    // A coordinate equal to a threshold falls into the lower band, and one above them all goes to
    // the last band.
    const auto bandOf = [&](double c) {
        const auto it = std::find_if(t.begin(), t.end(), [c](double th) { return th >= c; });
        return it == t.end() ? k - 1 : static_cast<int>(it - t.begin());
    };
    // Ring 2, LED 5 is packed as 0x20005, so an index must fit in 16 bits. LEDs without a usable
    // coordinate are left out, which is why the angle code can use ledPos without a null check.
    const auto add = [&](int r, int i) {
        if (double c = 0; coordOf(rings[r], i, c))
            bands[std::size_t(bandOf(c))].push_back((std::uint32_t(r) << 16) | std::uint32_t(i));
    };

    if (axis == SphereAxis::Y) {
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < rings[r].m_count; ++i)
                add(r, i);
        // Each band in the order of the LEDs' angle in the x-z plane.
        const auto angle = [&](std::uint32_t led) {
            const double* p = ledPos(rings[int(led >> 16)], int(led & 0xFFFF));
            const double x = p[0], z = p[2];
            // Dividing by an x this close to zero is avoided by taking the angle straight from the
            // sign of z.
            if (std::fabs(x) < 1e-30)
                return z > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
            // atan covers only the half with positive x; adding pi for negative x gives one range
            // from -pi/2 to 3pi/2. For x = -1, z = 0 the result is pi.
            return std::atan(z / x) + (x < 0 ? std::numbers::pi : 0.0);
        };
        for (SphereBand& band : bands)
            std::stable_sort(band.begin(), band.end(),
                             [&](std::uint32_t a, std::uint32_t b) { return angle(a) < angle(b); });
    } else {
        // Down one side of the sphere, then up the other.
        for (int r = 0; r < rows; ++r) {
            const int n = rings[r].m_count;
            // With 5 LEDs this pass takes 0, 1, 2 and the upward pass takes 4, 3, so each LED is
            // visited once.
            for (int i = 0; i < n - n / 2; ++i)
                add(r, i);
        }
        for (int r = rows - 1; r >= 0; --r) {
            const int n = rings[r].m_count;
            for (int i = n - 1; i >= n - n / 2; --i)
                add(r, i);
        }
    }
    return bands;
}

int SphereRingsFlow(IGeneratorHost& windowHost, IColorCursor& colors, GeneratorFlags flags, const CSphereRings& rings,
                    bool inward, int frames)
{
    // The sphere effects leave their frames whole in mini mode too (no compaction).
    flags.mini = false;
    WholeFrameHost host(windowHost);
    GeneratorRun run(host, colors, flags);
    TwinOfLast twin;
    const GeneratorRun::Paint24 paint24 = [&](CFrameData& target, const CFrameData& source, const PassInfo& info) {
        twin.last = &target;
        const std::uint8_t c[3] = {info.entry.B(), info.entry.G(), info.entry.R()};
        const int rows = SphereRingRows(rings, target.Height());
        const auto move = [&](int r, int to, int from) {
            std::uint8_t px[3] = {0, 0, 0};
            if (GetSpherePixel(source, rings, r, from, px))
                SetSpherePixel(target, rings, r, to, px);
        };
        for (int r = 0; r < rows; ++r) {
            const int n = rings[r].m_count;
            if (n < 1)
                continue;
            if (inward) {
                if (n > 1) {
                    // With 6 LEDs, 1 to 3 take from 0 to 2, then 3 and 4 take from 4 and 5. Both
                    // loops write LED n / 2, and the later write wins, so their order matters.
                    for (int i = 0; i < n / 2; ++i)
                        move(r, i + 1, i);
                    for (int i = n / 2; i <= n - 2; ++i)
                        move(r, i, i + 1);
                }
                // The entry colour goes in after the moves; a ring of one LED gets it twice in the
                // same place.
                SetSpherePixel(target, rings, r, 0, c);
                SetSpherePixel(target, rings, r, n - 1, c);
            } else {
                if (n > 1) {
                    // With 6 LEDs, 0 to 2 take from 1 to 3, then 4 and 5 take from 3 and 4.
                    for (int i = 0; i < n / 2; ++i)
                        move(r, i, i + 1);
                    for (int i = n / 2; i <= n - 2; ++i)
                        move(r, i + 1, i);
                }
                SetSpherePixel(target, rings, r, n / 2, c);
                // An even ring has two middle LEDs: with 6, both 3 and 2 get the entry colour,
                // replacing what the first loop moved into 2.
                if (n % 2 == 0)
                    SetSpherePixel(target, rings, r, n / 2 - 1, c);
            }
        }
    };
    const GeneratorRun::PaintWY paintWY = twin.paint();
    return run.Run(std::max(frames, 0), 0, paint24, &paintWY);
}

int SphereTurn(IGeneratorHost& windowHost, GeneratorFlags flags, const CSphereRings& rings, SphereAxis axis,
               int direction, int frames)
{
    const CFrameData* cur = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr;
    if (!cur)
        return 0;
    const std::vector<SphereBand> bands = BuildSphereBands(rings, axis, cur->Width(), cur->Height());
    std::size_t longest = 0;
    for (const SphereBand& b : bands)
        longest = std::max(longest, b.size());
    // A longest band of 0 would make c zero, and the modulo in paint24 would then divide by it.
    if (longest == 0 || frames < 1)
        return 0;
    const long long c = (static_cast<long long>(longest) + 1) / 2;
    const long long d = direction < 0 ? -1 : 1;

    // The turns do not read the colour sequence; a scratch cursor keeps the protocol going.
    ColorCursor scratch({ColorSeqEntry{}});
    // This lives until the function returns, so the application's mode stays off for the whole
    // run.
    const InsertOnly insertOnly;
    flags.overwrite = false;
    flags.mini = false;
    WholeFrameHost host(windowHost);
    GeneratorRun run(host, scratch, flags);
    // The base frame (the current one when the run starts), kept whole: frames s + j of the
    // half-turn are made from it, and frame s + C + j equals frame s + j.
    std::unique_ptr<CFrameData> base;
    TwinOfLast twin;
    const GeneratorRun::Paint24 paint24 = [&](CFrameData& target, const CFrameData& previous, const PassInfo& info) {
        twin.last = &target;
        // Copied on the first call only, because later source frames have already been turned.
        if (!base)
            base = std::make_unique<CFrameData>(previous.Width(), previous.Height(), &previous);
        // With c = 4, passes 0, 1, 2, 3 give j = 1, 2, 3, 0, so the fourth frame shows the base
        // again.
        const long long j = (info.pass + 1) % c;
        if (j == 0) {
            // The sizes must match before the raw copy; otherwise the target stays as it was
            // handed in.
            if (base->HasBody() && target.HasBody() && base->BodyBytes() == target.BodyBytes())
                std::memcpy(target.Body(), base->Body(), target.BodyBytes());
            return;
        }
        for (const SphereBand& band : bands) {
            const long long n = static_cast<long long>(band.size());
            if (n == 0)
                continue;
            // Multiplying before dividing spreads the rounding over the frames: n = 5, c = 4 gives
            // shifts of 1, 2, 3. Truncation towards zero makes both directions move equally far.
            const long long o = d * n * j / c;
            for (long long i = 0; i < n; ++i) {
                const std::uint32_t to = band[std::size_t(i)];
                // j is below c, so o is smaller in size than n and adding n keeps the sum
                // positive: n = 8, o = -2, i = 0 reads place 6.
                const std::uint32_t from = band[std::size_t((o + n + i) % n)];
                std::uint8_t px[3] = {0, 0, 0};
                if (GetSpherePixel(*base, rings, int(from >> 16), int(from & 0xFFFF), px))
                    SetSpherePixel(target, rings, int(to >> 16), int(to & 0xFFFF), px);
            }
        }
    };
    const GeneratorRun::PaintWY paintWY = twin.paint();
    return run.Run(frames, 0, paint24, &paintWY);
}

} // namespace design
