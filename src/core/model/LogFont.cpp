/*
 * Converts a LogFont to a QFont and back, and point sizes to character heights and back. ToQFont
 * reads the face through FaceName, and FromQFont stores it through SetFaceName. The way back sets
 * width to 0, so a stretch made by ToQFont is not carried over.
 */
#include "core/model/LogFont.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdlib>

QString LogFont::FaceName() const
{
    std::size_t n = 0;
    while (n < faceName.size() && faceName[n] != 0)
        ++n;
    return QString::fromUtf16(faceName.data(), qsizetype(n));
}

void LogFont::SetFaceName(const QString& face)
{
    // Clearing the whole field ends the name with a zero and keeps leftover units from making
    // equal fonts compare unequal.
    faceName.fill(0);
    const qsizetype n = std::min<qsizetype>(face.size(), qsizetype(faceName.size()) - 1);
    for (qsizetype i = 0; i < n; ++i)
        faceName[std::size_t(i)] = face.at(i).unicode();
    // Never end on the first half of a surrogate pair.
    if (n > 0 && QChar::isHighSurrogate(faceName[std::size_t(n - 1)]))
        faceName[std::size_t(n - 1)] = 0;
}

namespace logfont {

namespace {
// a x b / c rounded half away from zero, as the classic MulDiv.
int MulDiv(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    // Adding c before dividing by 2c rounds to nearest; c must be positive. 10 points give (1920 +
    // 72) / 144 = 13, so the height is -13.
    const long long q = (std::llabs(p) * 2 + c) / (2LL * c);
    return static_cast<int>(p < 0 ? -q : q);
}
} // namespace

int HeightFromPoints(int points)
{
    return -MulDiv(points, kLogPixelsY, 72);
}

int PointsFromHeight(int height)
{
    return MulDiv(std::abs(height), 72, kLogPixelsY);
}

QFont ToQFont(const LogFont& lf)
{
    QFont f;
    const QString face = lf.FaceName();
    if (!face.isEmpty())
        f.setFamily(face);
    const int pixels = std::abs(lf.height);
    if (pixels > 0)
        f.setPixelSize(std::min(pixels, 32767));
    const int weight = lf.weight <= 0 ? 400 : std::clamp(lf.weight, 1, 1000);
    f.setWeight(QFont::Weight(weight));
    f.setItalic(lf.italic != 0);
    f.setUnderline(lf.underline != 0);
    f.setStrikeOut(lf.strikeOut != 0);
    if (lf.width > 0) {
        // The metrics depend on face, size, weight and slant, so they are measured after those are
        // set. A width of 12 over a natural 8 gives stretch 150.
        const int natural = QFontMetrics(f).averageCharWidth();
        if (natural > 0) {
            const long long stretch = static_cast<long long>(lf.width) * 100 / natural;
            f.setStretch(int(std::clamp<long long>(stretch, 1, 4000)));
        }
    }
    return f;
}

LogFont FromQFont(const QFont& f, const LogFont& base)
{
    LogFont lf = base;
    int pixels = f.pixelSize();
    // A QFont sized in points reports pixelSize -1; 9 points become 12 pixels.
    if (pixels <= 0) {
        const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : 9.0;
        pixels = int(std::lround(pt * kLogPixelsY / 72.0));
    }
    lf.height = -pixels;
    lf.width = 0;
    lf.weight = int(f.weight());
    lf.italic = f.italic() ? 1 : 0;
    lf.underline = f.underline() ? 1 : 0;
    lf.strikeOut = f.strikeOut() ? 1 : 0;
    lf.SetFaceName(f.family());
    return lf;
}

} // namespace logfont
