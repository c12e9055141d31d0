/*
 * Turns the dialog's integer settings into per-frame quantities, moves a list of particles with
 * them and paints the sprites into frames; it also lists, loads and saves the settings as INI
 * templates. GenParticles seeds gc::crtRand, resolves the settings and lets the 24-bit painter
 * advance the simulation once per pass into a shared picture, which the 5-channel painter then
 * copies without stepping again. Within a step, emission and the gust come first, then the
 * particles are drawn and moved one by one. The random calls share one generator, so adding,
 * dropping or reordering one changes the pictures a seed gives.
 */
#include "generators/effects/Particles.h"

#include "core/model/FrameData.h"
#include "core/model/GlowcastApp.h"
#include "generators/effects/WholeFrameHost.h"
#include "platform/CrtRandom.h"
#include "platform/IniFile.h"
#include "platform/PictureFile.h"

#include <QImageReader>
#include <QObject>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace design {

namespace {

constexpr double kRandMax = 32767.0;

float rnd() { return static_cast<float>(gc::crtRand()); }

// (rand() - rand()) with the left call first.
float rndDiff()
{
    // Two statements fix the order of the draws: within a single expression C++ leaves open which
    // operand is evaluated first, and the same seed could then give the opposite sign.
    const int a = gc::crtRand();
    const int b = gc::crtRand();
    return static_cast<float>(a - b);
}

// A value brought towards 0 by step without crossing it.
float towardZero(float v, float step)
{
    // The max here and the min below stop at exactly 0, which move relies on when it compares vx
    // with 0.0f to start a swing.
    if (v > 0)
        return std::max(v - step, 0.0f);
    if (v < 0)
        return std::min(v + step, 0.0f);
    return v;
}

// A random starting value of either sign with magnitude lo .. hi.
float randomSpeed(float lo, float hi)
{
    // The difference of two draws covers both signs and favours small values, so speeds near lo
    // are the most frequent. With lo 1 and hi 2, a scaled difference of 0.4 gives 1.4 and one of
    // -0.4 gives -1.4.
    const float d = static_cast<float>(rndDiff() * (hi - lo) / kRandMax);
    return d >= 0 ? d + lo : d - lo;
}

float randomGrowth(float lo, float hi)
{
    const float diff = hi - lo;
    const float r = static_cast<float>(diff * rnd() / kRandMax);
    return diff >= 0 ? lo + r : r - lo;
}

} // namespace

// Removes the factors that s and 50 share, so that particles come evenly instead of in one burst
// per 50 frames. 50 is 2 x 5 x 5, hence one halving and two divisions by 5 are enough: 10 becomes
// 5 per 25 frames, then 1 per 5.
EmissionRate EmissionRateOf(int s)
{
    EmissionRate r;
    r.n = s == 0 ? 1 : std::min(s, kMaxParticleEmission);
    r.p = 50;
    if (r.n % 2 == 0) {
        r.n /= 2;
        r.p /= 2;
    }
    for (int i = 0; i < 2; ++i)
        if (r.n % 5 == 0 && r.p % 5 == 0) {
            r.n /= 5;
            r.p /= 5;
        }
    // A negative s ends as 0 particles, so begin emits nothing for it; 0 itself was already read
    // as 1.
    if (r.n < 0)
        r.n = 0;
    return r;
}

ParticleRunParams ResolveParticleRun(const ParticleParams& p, int w, int h)
{
    ParticleRunParams r;
    r.w = w;
    r.h = h;
    // A negative selection marks a typed combo, whose number is then in comboVal. The branches
    // below test this first, because sel is no list index in that case.
    const auto typed = [&](int c) { return p.comboSel[std::size_t(c)] < 0; };
    const auto sel = [&](int c) { return p.comboSel[std::size_t(c)]; };
    const auto val = [&](int c) { return p.comboVal[std::size_t(c)]; };
    const auto edit = [&](int e) { return static_cast<float>(p.edits[std::size_t(e)]); };

    if (typed(PcStartX))
        r.x = static_cast<float>(std::min(val(PcStartX), w));
    else if (sel(PcStartX) == 1)
        r.x = static_cast<float>(w / 2);
    else
        r.xRandom = true;

    // The first and last list choices put y on the limits that move still accepts, -1 and h. A
    // particle starting there survives its first move only if its speed is 0 or points into the
    // region.
    if (typed(PcStartY))
        r.y = static_cast<float>(std::min(val(PcStartY), h));
    else if (sel(PcStartY) == 0)
        r.y = -1.0f;
    else if (sel(PcStartY) == 1)
        r.y = static_cast<float>(h / 2);
    else
        r.y = static_cast<float>(h);

    if (typed(PcSize))
        r.size = std::clamp(static_cast<float>(val(PcSize)) / 10.0f, 0.0f, 2.0f);
    else
        r.sizeRandom = true;

    if (typed(PcVx))
        r.vx = static_cast<float>(val(PcVx)) / 50.0f;
    else
        r.vxRandom = true;

    // The second list choice is the upward speed that just climbs the region's height against
    // gravity, from v * v = 2 * g * (h - 1) with g = edit(7) / 2500. For h = 101 and a gravity of
    // 50 that is sqrt(100 * 50 / 1250) = 2 pixels per frame. The inner max keeps a negative
    // gravity out of the square root.
    if (typed(PcVy))
        r.vy = static_cast<float>(val(PcVy)) / 50.0f;
    else if (sel(PcVy) == 1)
        r.vy = -static_cast<float>(std::sqrt(std::max((h - 1) * double(edit(7)) / 1250.0, 0.0)));
    else
        r.vyRandom = true;

    if (typed(PcGrowth))
        r.growth = static_cast<float>(val(PcGrowth)) / 500.0f;
    else
        r.growthRandom = true;

    const int wind = sel(PcWind);
    r.wind = wind >= 0 && wind <= 3 ? static_cast<WindMode>(wind) : WindMode::West;
    // The product is formed in 64 bits because a typed number times 50 can exceed an int. A list
    // choice gives 5 * 50 = 250, so a gust starts in about one of 250 waiting frames.
    const long long gust = typed(PcGust) ? val(PcGust) : 5;
    r.gustModulus = static_cast<int>(std::clamp<long long>(gust * 50, INT32_MIN, INT32_MAX));
    r.windStrength = static_cast<float>(typed(PcWindStrength) ? val(PcWindStrength) : 20) / 50.0f;

    r.vxMin = edit(0) / 50.0f;
    r.vyMin = edit(1) / 50.0f;
    r.growthMin = edit(2) / 50.0f;
    r.vxMax = edit(3) / 50.0f;
    r.vyMax = edit(4) / 50.0f;
    r.growthMax = edit(5) / 50.0f;
    r.fx = edit(6) / 2500.0f;
    r.g = edit(7) / 2500.0f;
    r.fg = edit(8) / 2500.0f;
    r.rate = EmissionRateOf(p.speed);
    r.swing = p.swing;
    return r;
}

// ---------------------------------------------------------------- simulation

Particle ParticleSim::newParticle()
{
    Particle q;
    // Fields that are not random take no draw, so the settings decide how many random numbers a
    // particle uses. The order x, size, vx, vy, growth is part of what a seed reproduces.
    q.x = m_p.xRandom ? static_cast<float>(rnd() * m_p.w / kRandMax) : m_p.x;
    q.y = m_p.y;
    q.size = m_p.sizeRandom ? static_cast<float>((gc::crtRand() % 21) / 10.0) : m_p.size;
    q.vx = m_p.vxRandom ? randomSpeed(m_p.vxMin, m_p.vxMax) : m_p.vx;
    q.vy = m_p.vyRandom ? randomSpeed(m_p.vyMin, m_p.vyMax) : m_p.vy;
    q.growth = m_p.growthRandom ? randomGrowth(m_p.growthMin, m_p.growthMax) : m_p.growth;
    return q;
}

void ParticleSim::begin(int k)
{
    const int p = std::max(m_p.rate.p, 1);
    // Frame 0 emits too, since 0 % p is 0. At the limit of live particles the loop ends before
    // newParticle, so a particle that is not emitted uses no random numbers.
    if (k % p == 0)
        for (int i = 0; i < m_p.rate.n && m_particles.size() < std::size_t(kMaxLiveParticles); ++i)
            m_particles.push_back(newParticle());
    // The counter is both clock and state: 0 to 5 means a gust is blowing, above 5 means waiting.
    // A gust therefore lasts six frames, the one that sets 0 and the five that count up to 5. The
    // starting value of 11 makes a run begin calm.
    if (m_gustCounter > 5) {
        const int r = gc::crtRand();
        // A modulus of 11 or less never gives a remainder of 11 (and never divides by 0).
        if (m_p.gustModulus > 11 && r % m_p.gustModulus == 11) {
            m_gustCounter = 0;
            // The side is drawn in every wind mode, though only WindMode::Random reads it, so the
            // mode does not shift the random sequence.
            m_gustRight = (gc::crtRand() & 1) != 0;
        } else {
            // Only being above 5 matters while waiting; the cap keeps a long calm from overflowing
            // the counter.
            m_gustCounter = std::min(m_gustCounter + 1, 1000);
        }
    } else {
        ++m_gustCounter;
    }
}

// Advances one particle and returns the iterator to go on with, which is the following element
// even when this one is erased; Step must not increment it again. Only y decides removal: a
// particle that drifts out sideways stays in the list and counts towards kMaxLiveParticles.
std::list<Particle>::iterator ParticleSim::move(std::list<Particle>::iterator it)
{
    Particle& q = *it;
    // The position uses the speed from before this frame's gravity, friction and wind, so those
    // changes show in the next frame.
    q.y += q.vy;
    if (q.y > static_cast<float>(m_p.h) || q.y < -1.0f)
        return m_particles.erase(it);
    q.vy += m_p.g;
    q.x += q.vx;
    // With swing on, a particle that friction has brought to rest gets a new sideways speed
    // between vxMin and vxMax. This value is used as drawn, without the random sign of
    // randomSpeed.
    if (q.vx == 0.0f) {
        if (m_p.swing)
            q.vx = static_cast<float>(m_p.vxMin + (m_p.vxMax - m_p.vxMin) * rnd() / kRandMax);
    } else {
        q.vx = towardZero(q.vx, m_p.fx);
    }
    // An overshooting size is set back to 2 and keeps its growth, while one landing exactly on 2
    // starts to shrink at two thirds of the rate: 1.5 + 0.5 gives 2, and without deceleration the
    // growth turns from 0.5 to about -0.33.
    q.size += q.growth;
    q.growth = towardZero(q.growth, m_p.fg);
    if (q.size < 0.0f)
        q.size = 0.0f;
    else if (q.size > 2.0f)
        q.size = 2.0f;
    else if (q.size == 2.0f)
        q.growth = q.growth * -2.0f / 3.0f;
    // The push is added in each of the six gust frames, so it accumulates: at the list strength of
    // 0.4 and without friction, vx changes by 2.4 over a gust.
    if (Gust()) {
        switch (m_p.wind) {
        case WindMode::East: q.vx -= m_p.windStrength; break;
        case WindMode::West: q.vx += m_p.windStrength; break;
        case WindMode::Random: q.vx += m_gustRight ? m_p.windStrength : -m_p.windStrength; break;
        case WindMode::Not: break;
        }
    }
    return std::next(it);
}

// ---------------------------------------------------------------- drawing

QImage MakeAlphaFromBrightness(const QImage& sprite)
{
    if (sprite.isNull())
        return {};
    QImage out = sprite.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            // Any alpha the sprite had is replaced. Black becomes fully transparent, and dark
            // colours fade twice, once by their value and once by their alpha: a red of 100 adds
            // only 100 * 100 / 255, about 39.
            line[x] = qRgba(qRed(c), qGreen(c), qBlue(c), std::max({qRed(c), qGreen(c), qBlue(c)}));
        }
    }
    return out;
}

QImage LoadParticleSprite(const QString& path)
{
    if (path.isEmpty())
        return {};
    gc::PictureFile file(path);
    QImageReader& reader = file.reader();
    // Sprites are small pictures; a huge one is not read.
    if (const QSize s = reader.size(); s.isValid() && (s.width() > 4096 || s.height() > 4096))
        return {};
    // A failed read yields a null image, which MakeAlphaFromBrightness passes on as null.
    return MakeAlphaFromBrightness(reader.read());
}

void RenderParticleFrame(ParticleSim& sim, int k, const QImage& sprite, QImage& picture, std::uint32_t bgArgb)
{
    picture.fill(bgArgb);
    // Size 1 means half the sprite's width and height, so the largest size, 2, shows an even-sized
    // sprite at its own scale: 48 pixels wide gives 24 at size 1 and 48 at size 2.
    const float hw = sprite.width() >= 2 ? static_cast<float>(sprite.width() / 2) : 1.0f;
    const float hh = sprite.height() >= 2 ? static_cast<float>(sprite.height() / 2) : 1.0f;
    // Without a sprite the simulation still steps, so particles and random numbers advance as they
    // would with one.
    if (sprite.isNull()) {
        sim.Step(k);
        return;
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    sim.Step(k, [&](const Particle& q) {
        // The lower bound of 1 keeps a particle of size 0 visible as a spot one pixel wide and
        // high.
        const float w = std::max(hw * q.size, 1.0f), h = std::max(hh * q.size, 1.0f);
        painter.drawImage(QRectF(q.x - w / 2, q.y - h / 2, w, h), sprite);
    });
}

// ---------------------------------------------------------------- the run

int GenParticles(IGeneratorHost& host, IColorCursor& colors, GeneratorFlags flags, const ParticleRunOptions& o)
{
    GeneratorRun run(host, colors, flags);
    if (!run.Ready())
        return run.Refuse();
    if (o.frames < 1)
        return run.Refuse(GeneratorRun::CountText(o.frames));
    const paint::Rect r = run.Region();
    const int w = r.Width(), h = r.Height();
    gc::crtSrand(o.seed);
    ParticleSim sim(ResolveParticleRun(o.params, w, h));
    QImage picture(w, h, QImage::Format_ARGB32);
    if (picture.isNull())
        return 0;
    const auto& bg = theApp.m_bgColor;
    // The background is stored as B, G, R, while qRgba takes red first.
    const std::uint32_t bgArgb = qRgba(bg[2], bg[1], bg[0], 255);
    const int count = static_cast<int>(colors.Entries().size());

    // The picture's top row is the region's top row in the frame view: each of its pixels
    // (B, G, R) is handed to put with the frame pixel it goes to.
    const auto copyPicture = [&](auto& f, int pixelBytes, auto put) {
        for (int py = 0; py < h; ++py) {
            // Frame rows count from the bottom, so picture row 0 goes to row r.b - 1 and the last
            // one to r.b - h.
            std::uint8_t* row = f.Row(r.b - 1 - py);
            const auto* src = reinterpret_cast<const QRgb*>(picture.constScanLine(py));
            if (!row)
                continue;
            for (int px = 0; px < w; ++px) {
                const std::uint8_t c[3] = {std::uint8_t(qBlue(src[px])), std::uint8_t(qGreen(src[px])),
                                           std::uint8_t(qRed(src[px]))};
                put(row + std::size_t(r.l + px) * std::size_t(pixelBytes), c);
            }
        }
    };
    const bool recolour = o.direction >= 1 && o.direction <= 10 && count > 0;
    const GeneratorRun::Paint24 paint24 = [&](CFrameData& f, const CFrameData&, const PassInfo& info) {
        // Rendering comes before the body check, so the simulation moves on even in a pass whose
        // frame cannot be painted.
        RenderParticleFrame(sim, info.pass, o.sprite, picture, bgArgb);
        if (!f.HasBody())
            return;
        copyPicture(f, 3, [](std::uint8_t* d, const std::uint8_t* c) { std::copy(c, c + 3, d); });
        if (recolour)
            f.FillRectWithSequence(r.l, r.t, r.r, r.b, bg.data(), info.pass % count, o.direction - 1);
    };
    // The 5-channel frame of the same pass shows the same picture.
    const GeneratorRun::PaintWY paintWY = [&](CFrameDataWY& f, const CFrameDataWY&, const PassInfo& info) {
        if (!f.Body())
            return;
        // This copies what paint24 left in picture for the same pass and so has to run after it;
        // stepping here would move the particles twice per frame.
        copyPicture(f, 5, [](std::uint8_t* d, const std::uint8_t* c) { PutGreyAsW(d, c); });
        if (recolour)
            f.FillRectWithSequenceWY(r.l, r.t, r.r, r.b, theApp.m_bgColorWY.data(), info.pass % count,
                                     o.direction - 1);
    };
    // Taken before the run, so that the final position depends only on this value and not on what
    // the run does to the cursor.
    const int readPos = colors.ReadPos();
    const int made = run.Run(o.frames, 0, paint24, &paintWY);
    // One step of the read position per run, and one more for the 5-channel run.
    int pos = NextReadPos(readPos, count);
    if (flags.wy)
        pos = NextReadPos(pos, count);
    colors.SetReadPos(pos);
    return made;
}

// ---------------------------------------------------------------- templates

namespace {

const QString kMain = QStringLiteral("Main");

int readInt(const gc::IniFile& ini, const QString& section, const QString& key)
{
    return gc::IniFile::parseInt(ini.value(section, key).value_or(QString()), 0);
}

} // namespace

QStringList ParticleTemplateNames(const QString& path)
{
    const gc::IniFile ini(path);
    const int number = std::clamp(readInt(ini, kMain, QStringLiteral("Number")), 0, kMaxParticleTemplates);
    QStringList names;
    // A missing name is kept as an empty entry, so that list position i still matches the key
    // Name(i + 1) that LoadParticleTemplate reads.
    for (int i = 1; i <= number; ++i)
        names << ini.value(kMain, QStringLiteral("Name%1").arg(i)).value_or(QString());
    return names;
}

std::optional<ParticleParams> LoadParticleTemplate(const QString& path, int index)
{
    if (index < 0 || index >= kMaxParticleTemplates)
        return std::nullopt;
    const gc::IniFile ini(path);
    const QString name = ini.value(kMain, QStringLiteral("Name%1").arg(index + 1)).value_or(QString());
    if (name.isEmpty())
        return std::nullopt;
    ParticleParams p;
    for (int i = 0; i < ParticleParams::kCombos; ++i) {
        const int sel = readInt(ini, name, QStringLiteral("ComboSel_%1").arg(i));
        p.comboSel[std::size_t(i)] = sel;
        // A typed number is read only for a selection of exactly -1; otherwise a ComboVal left
        // over from an earlier save is ignored.
        p.comboVal[std::size_t(i)] = sel == -1 ? readInt(ini, name, QStringLiteral("ComboVal_%1").arg(i)) : 0;
    }
    for (int i = 0; i < ParticleParams::kEdits; ++i)
        p.edits[std::size_t(i)] = readInt(ini, name, QStringLiteral("MinMaxAccV_%1").arg(i));
    p.speed = readInt(ini, name, QStringLiteral("Speed"));
    p.swing = readInt(ini, name, QStringLiteral("Swing")) != 0;
    return p;
}

bool ValidTemplateName(const QString& name)
{
    if (name.isEmpty() || name.trimmed() != name)
        return false;
    if (name.contains(QLatin1Char(']')) || name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('\n')) ||
        name.contains(QLatin1Char('\r')))
        return false;
    return !name.startsWith(QLatin1Char(';')) && !name.startsWith(QLatin1Char('['));
}

bool SaveParticleTemplate(const QString& path, const QString& name, const ParticleParams& p, bool* added,
                          QString* errorText)
{
    if (added)
        *added = false;
    if (!ValidTemplateName(name))
        return false;
    gc::IniFile ini(path);
    const int number = std::clamp(readInt(ini, kMain, QStringLiteral("Number")), 0, kMaxParticleTemplates);
    // A name already listed keeps its place and only its settings are rewritten. A new one goes to
    // the end: with Number at 4, Number becomes 5 and the name is stored as Name5.
    bool found = false;
    for (int i = 1; i <= number && !found; ++i)
        found = ini.value(kMain, QStringLiteral("Name%1").arg(i)).value_or(QString()).compare(name, Qt::CaseInsensitive) == 0;
    bool ok = true;
    if (!found) {
        if (number >= kMaxParticleTemplates)
            return false;
        ok = ini.setValue(kMain, QStringLiteral("Number"), QString::number(number + 1), errorText) &&
             ini.setValue(kMain, QStringLiteral("Name%1").arg(number + 1), name, errorText);
    }
    for (int i = 0; ok && i < ParticleParams::kCombos; ++i) {
        // Any negative selection is written as -1, the one value for which loading also fetches
        // the typed number.
        const int sel = p.comboSel[std::size_t(i)] < 0 ? -1 : p.comboSel[std::size_t(i)];
        ok = ini.setValue(name, QStringLiteral("ComboSel_%1").arg(i), QString::number(sel), errorText);
        if (ok && sel == -1)
            ok = ini.setValue(name, QStringLiteral("ComboVal_%1").arg(i), QString::number(p.comboVal[std::size_t(i)]),
                              errorText);
    }
    for (int i = 0; ok && i < ParticleParams::kEdits; ++i)
        ok = ini.setValue(name, QStringLiteral("MinMaxAccV_%1").arg(i), QString::number(p.edits[std::size_t(i)]),
                          errorText);
    ok = ok && ini.setValue(name, QStringLiteral("Speed"), QString::number(p.speed), errorText) &&
         ini.setValue(name, QStringLiteral("Swing"), QString::number(p.swing ? 1 : 0), errorText);
    // The first failed setValue turns ok false and skips the remaining ones, so save is reached
    // only with a complete set of values. *added becomes true only after the save.
    if (!ok || !ini.save(path, errorText))
        return false;
    if (added)
        *added = !found;
    return true;
}

} // namespace design
