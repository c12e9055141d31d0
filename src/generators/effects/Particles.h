#pragma once
// The particle system: sprites emitted at a steady rate that fly with speed, gravity,
// friction, growth, swing and gusts of wind over the background colour, drawn with the
// sprite's brightness as its alpha, and optionally recoloured with the colour sequence.
//
// The simulation is kept apart from the drawing: ParticleSim holds the particle list and the
// gust state and moves them frame by frame from the random generator (gc::crtRand), so a run
// is fixed by its seed. The drawing (RenderParticles) puts the sprites into a picture of the
// region; GenParticles takes the frames through the generator protocol.
//
// Units of the controls: start size in tenths, speeds and the wind strength in fiftieths of a
// pixel per frame, growth in five-hundredths, the decelerations in 2500ths per frame, the
// emission in particles per 50 frames, the gust rarity in fifties of frames.
#include "core/model/GeneratorProtocol.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <list>
#include <optional>

namespace design {

// The controls of the particle dialog as a template holds them.
struct ParticleParams {
    static constexpr int kCombos = 9;  // 1023 .. 1031
    static constexpr int kEdits = 9;   // 1078 .. 1086
    // Selection of each combo, -1 when its value was typed (then comboVal holds it).
    std::array<int, kCombos> comboSel{0, 2, 0, 0, 1, 0, 3, 0, 0};
    std::array<int, kCombos> comboVal{};
    // vxMin, vyMin, growthMin, vxMax, vyMax, growthMax, fx, gravity, fg.
    std::array<int, kEdits> edits{0, 0, 0, 50, 100, 5, 0, 50, 0};
    int speed = 10;  // edit 1049
    bool swing = false;

    bool operator==(const ParticleParams&) const = default;
};

// The combos' indices in ParticleParams.
enum ParticleCombo : int { PcStartX = 0, PcStartY, PcSize, PcVx, PcVy, PcGrowth, PcWind, PcGust, PcWindStrength };
enum class WindMode : int { East = 0, West = 1, Random = 2, Not = 3 };

// The largest emission value (particles per 50 frames) and the most particles alive at once:
// every particle is drawn in every frame, so without these a typed value could make a run or
// the dialog's preview (which steps on the UI thread) draw millions of sprites a frame. A
// particle due while the list is full is not emitted.
constexpr int kMaxParticleEmission = 1000;
constexpr int kMaxLiveParticles = 5000;

// n particles every p frames for the emission value s (0 read as 1, values above
// kMaxParticleEmission read as that).
struct EmissionRate {
    int n = 1;
    int p = 50;
};
EmissionRate EmissionRateOf(int s);

// The values of a run over a region of w x h.
struct ParticleRunParams {
    bool xRandom = false, sizeRandom = false, vxRandom = false, vyRandom = false, growthRandom = false;
    float x = 0, y = 0, size = 0, vx = 0, vy = 0, growth = 0;
    WindMode wind = WindMode::Not;
    int gustModulus = 250;
    float windStrength = 0;
    float vxMin = 0, vyMin = 0, growthMin = 0, vxMax = 0, vyMax = 0, growthMax = 0;
    float fx = 0, g = 0, fg = 0;
    EmissionRate rate;
    bool swing = false;
    int w = 0, h = 0;
};
ParticleRunParams ResolveParticleRun(const ParticleParams& p, int w, int h);

struct Particle {
    float x = 0, y = 0, size = 0, vx = 0, vy = 0, growth = 0;
    bool operator==(const Particle&) const = default;
};

class ParticleSim {
public:
    explicit ParticleSim(const ParticleRunParams& p) : m_p(p) {}
    // Frame k: emission, the gust, then every particle in list order is handed to draw (as it
    // is before it moves) and moved; particles that leave at the top or bottom are removed.
    template <class Draw>
    void Step(int k, Draw&& draw)
    {
        begin(k);
        for (auto it = m_particles.begin(); it != m_particles.end();) {
            draw(*it);
            it = move(it);
        }
    }
    void Step(int k)
    {
        Step(k, [](const Particle&) {});
    }
    const std::list<Particle>& Particles() const { return m_particles; }
    // Whether the wind blows in the frame just stepped.
    bool Gust() const { return m_gustCounter <= 5; }

private:
    void begin(int k);
    std::list<Particle>::iterator move(std::list<Particle>::iterator it);
    Particle newParticle();

    ParticleRunParams m_p;
    std::list<Particle> m_particles;
    int m_gustCounter = 11;
    bool m_gustRight = false;
};

// Alpha = max(R, G, B) of every pixel, the colour kept (a premultiplied-free ARGB32 picture).
QImage MakeAlphaFromBrightness(const QImage& sprite);
// The sprite file as the runs use it (alpha from brightness); null when it cannot be read.
QImage LoadParticleSprite(const QString& path);

// Draws frame k of the simulation into picture (ARGB32 of the region, top row first): the
// background, then every particle's sprite scaled by its size around its centre, blended by
// the sprite's alpha; then the particles move.
void RenderParticleFrame(ParticleSim& sim, int k, const QImage& sprite, QImage& picture, std::uint32_t bgArgb);

struct ParticleRunOptions {
    ParticleParams params;
    QImage sprite;            // LoadParticleSprite
    int frames = 100;         // the Design panel's count
    int direction = 0;        // the Design panel's direction: 0 none, 1 .. 10 recolour
    std::uint32_t seed = 1;   // one seed per action
};

// The run through the protocol: one undo step, insert or overwrite, the 5-channel frames of
// the same pictures in W/Y mode (a grey pixel as W). The read position moves on by one (by
// two in W/Y mode). Returns the frames made.
int GenParticles(IGeneratorHost& host, IColorCursor& colors, GeneratorFlags flags, const ParticleRunOptions& o);

// ---- "ParticleTemplet.ini" ----

// The names listed under "Main" ("Name1" .. "Number", at most kMaxTemplates).
constexpr int kMaxParticleTemplates = 1000;
QStringList ParticleTemplateNames(const QString& path);
// Template `index` (0-based in the list); none when its name is empty. Missing keys read 0.
std::optional<ParticleParams> LoadParticleTemplate(const QString& path, int index);
// A name that can be a section name and a value of its own: not empty, no line break, no
// ']' or '=', no ';' or '[' first, no blanks at either end.
bool ValidTemplateName(const QString& name);
// Saves under the name (a name new to the list, compared without regard to case, is
// appended); false for an invalid name (nothing written) or a failed write (errorText).
// *added tells whether the name was new.
bool SaveParticleTemplate(const QString& path, const QString& name, const ParticleParams& p, bool* added = nullptr,
                          QString* errorText = nullptr);

} // namespace design
