// The particle system: emission rates, the kinematics of one particle, seeded runs, the
// drawing into the frame (top row first), the W/Y frames of the same pictures, and the
// "ParticleTemplet.ini" templates (exact text, round trip, hostile files).
#include "EffectsTestSupport.h"

#include "generators/effects/Particles.h"
#include "platform/CrtRandom.h"
#include "platform/MemoryProbe.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace efftest;
using design::ParticleParams;

namespace {

// ---------------------------------------------------------------- emission and motion

TEST(ParticleEmission, ParticlesOverAHundredFrames)
{
    // The expected totals are twice the setting, as 100 frames are counted; 0 emits like 1. For 30
    // the rate is 3 particles every 5 frames, so 20 emitting frames give 60.
    struct Case {
        int s;
        int emitted;
    } cases[] = {{1, 2}, {50, 100}, {100, 200}, {30, 60}, {0, 2}, {25, 50}, {7, 14}};
    for (const Case& c : cases) {
        const design::EmissionRate r = design::EmissionRateOf(c.s);
        int emitted = 0;
        // The period is used as a divisor here, so it must be at least 1 even for a setting of 0.
        for (int k = 0; k < 100; ++k)
            if (k % r.p == 0)
                emitted += r.n;
        EXPECT_EQ(emitted, c.emitted) << c.s;
    }
    EXPECT_EQ(design::EmissionRateOf(30).n, 3);
    EXPECT_EQ(design::EmissionRateOf(30).p, 5);
}

TEST(ParticleEmission, ValuesAboveTheLimitEmitAsTheLimit)
{
    // Both sides of the limit and the largest int, so that neither the clamp nor the arithmetic
    // behind it can overflow unnoticed.
    for (const int s : {design::kMaxParticleEmission, design::kMaxParticleEmission + 1, 99999999, INT32_MAX}) {
        const design::EmissionRate r = design::EmissionRateOf(s);
        EXPECT_EQ(r.n, 20) << s;
        EXPECT_EQ(r.p, 1) << s;
    }
}

TEST(ParticleSim, NoMoreParticlesLiveThanTheLimit)
{
    // Start "Middle", no vertical speed, no gravity: nothing ever leaves.
    ParticleParams p;
    p.comboSel = {1, 1, -1, -1, -1, -1, 3, -1, -1};
    p.comboVal = {0, 0, 10, 0, 0, 0, 0, 0, 0};
    p.edits = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    p.speed = design::kMaxParticleEmission;
    design::ParticleSim sim(design::ResolveParticleRun(p, 40, 40));
    // At 20 particles a frame the limit is reached after about kMaxLiveParticles / 20 steps. The
    // extra 50 steps make up for the rounding of the division and then keep trying to emit beyond
    // the limit.
    for (int k = 0; k < design::kMaxLiveParticles / 20 + 50; ++k)
        sim.Step(k);
    EXPECT_EQ(sim.Particles().size(), std::size_t(design::kMaxLiveParticles));
}

// Start "Middle" / "Bottom", size 10, vx 0, vy "sqrt(acc*hei/2)", growth 0, wind "Not",
// gravity 50, emission 1, on a region 101 high.
ParticleParams riseAndFall()
{
    ParticleParams p;
    p.comboSel = {1, 2, -1, -1, 1, -1, 3, -1, -1};
    p.comboVal = {0, 0, 10, 0, 0, 0, 0, 0, 0};
    p.edits = {0, 0, 0, 0, 0, 0, 0, 50, 0};
    p.speed = 1;
    return p;
}

TEST(ParticleSim, RisesToTheTopAndLeavesAtTheBottom)
{
    const auto run = design::ResolveParticleRun(riseAndFall(), 20, 101);
    // Up is negative: y grows downwards, and the particle starts at the lower edge, y = 101, in
    // the middle of a width of 20.
    EXPECT_FLOAT_EQ(run.vy, -2.0f);
    EXPECT_FLOAT_EQ(run.x, 10.0f);
    EXPECT_FLOAT_EQ(run.y, 101.0f);
    design::ParticleSim sim(run);
    float minY = 1e9f;
    int removedAt = -1;
    std::size_t before = 0;
    // The bound ends the loop if nothing is ever removed; removedAt then stays -1 and the last
    // check fails.
    for (int k = 0; k < 260 && removedAt < 0; ++k) {
        bool first = true;
        sim.Step(k, [&](const design::Particle& q) {
            // Only the first particle reported in each step is followed, which is the oldest as
            // long as new ones are added behind it. The later ones are on their way up and would
            // blur the measurement.
            if (first)
                minY = std::min(minY, q.y);
            first = false;
        });
        // Emission 1 gives one particle every 50 frames. Adding it to the old count catches a
        // removal in the same step as an emission: 4 alive plus 1 new minus 1 gone is still 4,
        // which is less than 5.
        const std::size_t emitted = k % 50 == 0 ? 1 : 0;
        if (sim.Particles().size() < before + emitted)
            removedAt = k;
        before = sim.Particles().size();
    }
    EXPECT_GE(minY, -1.0f);
    EXPECT_LE(minY, 2.0f);
    // Under a steady pull, a start speed of 2 that dies out after a climb of about 100 has a mean
    // of 1 a frame, so it takes about 100 frames up and as many down.
    EXPECT_NEAR(removedAt, 201, 1);
}

// Every combo "Random", emission 100, wind "Random" with a gust value typed.
ParticleParams allRandom(int gust)
{
    ParticleParams p;
    // Selection 0 means "Random" for most of these combos, and -1 means that the typed number at
    // the same index of comboVal counts. Index 7 is the gust, so only there does the argument have
    // an effect.
    p.comboSel = {0, 2, 0, 0, 0, 0, 2, -1, 0};
    p.comboVal = {0, 0, 0, 0, 0, 0, 0, gust, 0};
    p.edits = {10, 50, 0, 60, 150, 10, 5, 40, 1};
    p.speed = 100;
    p.swing = true;
    return p;
}

// Seeds the shared generator, then copies the live particles after every step, so that two runs
// are compared frame by frame and not just at the end. anyGust is only ever set to true; the
// caller must start it at false.
std::vector<std::vector<design::Particle>> history(const ParticleParams& p, std::uint32_t seed, int frames,
                                                   bool* anyGust = nullptr)
{
    gc::crtSrand(seed);
    design::ParticleSim sim(design::ResolveParticleRun(p, 64, 48));
    std::vector<std::vector<design::Particle>> out;
    for (int k = 0; k < frames; ++k) {
        sim.Step(k);
        if (anyGust && sim.Gust())
            *anyGust = true;
        out.emplace_back(sim.Particles().begin(), sim.Particles().end());
    }
    return out;
}

TEST(ParticleSim, SeededRunsRepeatAndAZeroGustNeverBlows)
{
    EXPECT_EQ(history(allRandom(5), 77, 300), history(allRandom(5), 77, 300));
    // A neighbouring seed must give another run; otherwise the equality above would also hold for
    // a simulation that ignored the seed.
    EXPECT_NE(history(allRandom(5), 77, 300), history(allRandom(5), 78, 300));
    for (int gust : {0, -3}) {
        bool anyGust = false;
        // 2000 steps are enough for gusts to show with a value of 1, as checked below, so their
        // absence here is no accident of a short run.
        EXPECT_EQ(history(allRandom(gust), 5, 2000, &anyGust).size(), 2000u);
        EXPECT_FALSE(anyGust) << gust;
    }
    // A gust value of 1 (modulus 50) blows now and then.
    bool anyGust = false;
    history(allRandom(1), 5, 2000, &anyGust);
    EXPECT_TRUE(anyGust);
}

TEST(ParticleSim, TheFirstDrawsGoXSizeVxVyGrowth)
{
    // The run is resolved before the seeding, so the first number the simulation draws is 41. The
    // order of the draws is part of the result: an extra or swapped draw changes every seeded run.
    const auto run = design::ResolveParticleRun(allRandom(5), 64, 48);
    // Seed 1 gives 41, 18467, 6334, 26500, 19169, 15724, 11478, ...
    // The start values before the first move: x from 41, size from 18467 mod 21 = 8.
    gc::crtSrand(1);
    design::ParticleSim fresh(run);
    design::Particle drawn;
    bool got = false;
    fresh.Step(0, [&](const design::Particle& p) {
        // Several particles are emitted in the first step; only the first one used the numbers
        // listed above.
        if (!got)
            drawn = p;
        got = true;
    });
    // The draw is scaled by the full generator range: 41 * 64 / 32767 is about 0.08, close to the
    // left edge.
    EXPECT_NEAR(drawn.x, 41 * 64 / 32767.0, 1e-5);
    // Sizes are counted in tenths: 18467 mod 21 = 8 gives 0.8, and the largest remainder, 20,
    // gives 2.0.
    EXPECT_FLOAT_EQ(drawn.size, 0.8f);
    // Two draws are subtracted, so the spread lies on both sides of the offset. The typed limits
    // 10 and 60 appear here as 0.2 and 1.2, that is divided by 50: -20166 / 32767 is about -0.615,
    // and the 0.2 taken off below gives about -0.815.
    const float vx = float((6334 - 26500) * (1.2f - 0.2f) / 32767.0);
    EXPECT_FLOAT_EQ(drawn.vx, vx - 0.2f);
    const float vy = float((19169 - 15724) * (3.0f - 1.0f) / 32767.0);
    EXPECT_FLOAT_EQ(drawn.vy, vy + 1.0f);
    // Growth takes a single draw, the seventh, times its upper limit of 0.2, which is about 0.07.
    EXPECT_FLOAT_EQ(drawn.growth, float(0.2f * 11478 / 32767.0));
}

// ---------------------------------------------------------------- runs into the frames

class Particles : public EffectTest {
protected:
    // The alpha comes from the brightness, so an all-white picture gives a fully opaque sprite
    // whose whole area can be checked.
    static QImage whiteSprite(int w, int h)
    {
        QImage s(w, h, QImage::Format_RGB32);
        s.fill(Qt::white);
        return design::MakeAlphaFromBrightness(s);
    }
    int gen(const design::ParticleRunOptions& o)
    {
        // The overwrite setting is copied from the application at each run, so a test may change
        // it between runs.
        flags.overwrite = theApp.m_overwrite != 0;
        return design::GenParticles(host, colors, flags, o);
    }
};

TEST_F(Particles, TheSpriteLandsWithThePicturesTopRowOnTheFramesTopRow)
{
    reset(16, 8, 0);
    design::ParticleRunOptions o;
    // One particle at (4, 1), size 2.0 (the 2 x 2 sprite drawn 2 x 2), not moving.
    o.params.comboSel = {-1, -1, -1, -1, -1, -1, 3, 0, 0};
    o.params.comboVal = {4, 1, 20, 0, 0, 0, 0, 0, 0};
    o.params.edits = {};
    // Emission 1 emits in frame 0 and not again before frame 50, so both frames hold the same
    // single particle.
    o.params.speed = 1;
    o.sprite = whiteSprite(2, 2);
    o.frames = 2;
    ASSERT_EQ(gen(o), 2);
    for (int f = 1; f <= 2; ++f)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                // The sprite is centred on (4, 1) and covers columns 3 and 4 and picture rows 0
                // and 1. Frame rows count from the bottom, so in a height of 8 those are rows 7
                // and 6.
                const bool lit = (x == 3 || x == 4) && (y == 7 || y == 6);
                expectPixels({{f, x, y, lit ? White : Bg}}, false);
            }
    EXPECT_EQ(host.history.UndoCount(), 1);
    EXPECT_EQ(colors.m_readPos, 1) << "one step per run";
}

TEST_F(Particles, WYFramesShowTheSamePicturesWithGreyAsW)
{
    reset(32, 24, 0);
    useWY(true);
    design::ParticleRunOptions o;
    o.params = allRandom(5);
    o.sprite = whiteSprite(4, 4);
    o.frames = 30;
    o.seed = 1234;
    ASSERT_EQ(gen(o), 30);
    // The 30 frames made plus the one that reset leaves at index 0, which is why the loops start
    // at 1.
    ASSERT_EQ(g_pFramesWY->size(), 31);
    int lit = 0;
    for (int f = 1; f <= 30; ++f)
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                const Px3 c = px(*g_pFrames->at(f), x, y);
                const Px5 c5 = px5(*g_pFramesWY->at(f), x, y);
                // White sprites on black: every pixel grey, so W carries it.
                ASSERT_EQ(c[0], c[1]);
                EXPECT_EQ(c5, (Px5{0, 0, 0, c[0], 0})) << f << " " << x << "," << y;
                lit += c[0] != 0;
            }
    // Without a lit pixel, the comparisons above would pass on black frames alone.
    EXPECT_GT(lit, 0);
    EXPECT_EQ(colors.m_readPos, 2) << "two steps per run in W/Y mode";
    // The same seed gives the same frames.
    const auto first = bytesOfFrames(1, 30);
    // The second run must start from the same state, a single frame and W/Y mode on; o still
    // carries seed 1234.
    reset(32, 24, 0);
    useWY(true);
    ASSERT_EQ(gen(o), 30);
    EXPECT_EQ(bytesOfFrames(1, 30), first);
}

TEST_F(Particles, AMissingSpriteGivesBackgroundFramesAndOneUndoTakesThemOut)
{
    reset(16, 8, 0x20);
    design::ParticleRunOptions o;
    o.params = allRandom(5);
    // A file that cannot be loaded gives a null image, not an error, and the run still makes its
    // full number of frames.
    o.sprite = design::LoadParticleSprite(QStringLiteral("/nonexistent/particle.bmp"));
    EXPECT_TRUE(o.sprite.isNull());
    o.frames = 5;
    ASSERT_EQ(gen(o), 5);
    expectPixels({{5, 3, 3, Bg}}, false);
    // The five frames form one undo step, so a single undo leads back to the frame that was there
    // before.
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(g_pFrames->size(), 1);
    // A run of no frames returns 0 and must not add a frame.
    o.frames = 0;
    EXPECT_EQ(gen(o), 0);
    EXPECT_EQ(g_pFrames->size(), 1);
}

// The memory probe refuses the frame after the third: the run keeps the three frames made
// and its undo step covers exactly those.
class StopAfterThree final : public ColorCursor {
public:
    explicit StopAfterThree(std::vector<ColorSeqEntry> e) : ColorCursor(std::move(e)) {}
    // The base class still moves the cursor, so the run behaves normally up to the third call. The
    // calls are counted, not the positions, because a whole run moves the position on by just one
    // step.
    void SetReadPos(int pos) override
    {
        ColorCursor::SetReadPos(pos);
        if (++m_steps == 3)
            gc::MemoryProbe::setOverride(99);
    }

private:
    int m_steps = 0;
};

TEST_F(Particles, MemoryShortStopsTheRunWithTheFramesMade)
{
    reset(16, 8, 0);
    // Works on the entries of the fixture's cursor but counts its own steps, starting from zero.
    StopAfterThree stopping(colors.m_entries);
    design::ParticleRunOptions o;
    o.params = allRandom(5);
    o.frames = 10;
    gc::ScopedMessageResponder answers;
    EXPECT_EQ(design::GenParticles(host, stopping, flags, o), 3);
    // The override is static and would reach the tests that follow, so it is taken back right
    // after the run, ahead of any ASSERT that could leave the test early.
    gc::MemoryProbe::setOverride(0);
    ASSERT_EQ(g_pFrames->size(), 4);
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(g_pFrames->size(), 1);
}

// ---------------------------------------------------------------- templates

class ParticleTemplates : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("ParticleTemplet.ini")); }
    // Returns void because ASSERT_TRUE needs it. The file is closed when f goes out of scope, so
    // the bytes are on disk before the code under test opens it.
    void write(const QByteArray& bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

ParticleParams t1()
{
    ParticleParams p;
    p.comboSel = {-1, 2, 0, 0, 1, 0, 3, 0, 0};
    // Only index 0 has the selection -1, and only there is a typed value written to the file. A
    // number at another index would be lost in the round trip and make the comparison fail.
    p.comboVal = {-7, 0, 0, 0, 0, 0, 0, 0, 0};
    // All nine values differ, so two swapped keys cannot go unnoticed.
    p.edits = {1, 2, 3, 40, 50, 60, 7, 8, 9};
    p.speed = 30;
    p.swing = true;
    return p;
}

TEST_F(ParticleTemplates, SaveWritesTheKeysAndLoadsBack)
{
    bool added = false;
    ASSERT_TRUE(design::SaveParticleTemplate(path(), QStringLiteral("T1"), t1(), &added));
    EXPECT_TRUE(added);
    EXPECT_EQ(read(), QByteArray("[Main]\n"
                                 "Number=1\n"
                                 "Name1=T1\n"
                                 "[T1]\n"
                                 "ComboSel_0=-1\n"
                                 "ComboVal_0=-7\n"
                                 "ComboSel_1=2\n"
                                 "ComboSel_2=0\n"
                                 "ComboSel_3=0\n"
                                 "ComboSel_4=1\n"
                                 "ComboSel_5=0\n"
                                 "ComboSel_6=3\n"
                                 "ComboSel_7=0\n"
                                 "ComboSel_8=0\n"
                                 "MinMaxAccV_0=1\n"
                                 "MinMaxAccV_1=2\n"
                                 "MinMaxAccV_2=3\n"
                                 "MinMaxAccV_3=40\n"
                                 "MinMaxAccV_4=50\n"
                                 "MinMaxAccV_5=60\n"
                                 "MinMaxAccV_6=7\n"
                                 "MinMaxAccV_7=8\n"
                                 "MinMaxAccV_8=9\n"
                                 "Speed=30\n"
                                 "Swing=1\n"));
    EXPECT_EQ(design::ParticleTemplateNames(path()), QStringList{QStringLiteral("T1")});
    EXPECT_EQ(design::LoadParticleTemplate(path(), 0), t1());
    // Saving again under the same name (any case) rewrites the section only.
    ParticleParams changed = t1();
    changed.speed = 5;
    ASSERT_TRUE(design::SaveParticleTemplate(path(), QStringLiteral("t1"), changed, &added));
    // Names are matched without regard to case: "t1" finds the section of "T1", so the list keeps
    // one name and added reports false.
    EXPECT_FALSE(added);
    EXPECT_EQ(design::ParticleTemplateNames(path()).size(), 1);
    EXPECT_EQ(design::LoadParticleTemplate(path(), 0)->speed, 5);
}

TEST_F(ParticleTemplates, AHandWrittenFileLoads)
{
    // Covers what a person may type: a comment line, CRLF line ends, spaces around the equals
    // sign, a quoted number, and sections and keys in another case than the program writes.
    write("; templates\r\n[main]\r\nnumber = 2\r\nName1=Fire\r\nName2=Snow\r\n[SNOW]\r\nComboSel_0=-1\r\n"
          "ComboVal_0=12\r\ncombosel_6=1\r\nMinMaxAccV_7=25\r\nSpeed=\"40\"\r\nSwing=1\r\n");
    EXPECT_EQ(design::ParticleTemplateNames(path()), (QStringList{QStringLiteral("Fire"), QStringLiteral("Snow")}));
    // The index counts from 0 but the keys count from 1, so index 1 is Name2.
    const auto snow = design::LoadParticleTemplate(path(), 1);
    ASSERT_TRUE(snow);
    EXPECT_EQ(snow->comboSel[0], -1);
    EXPECT_EQ(snow->comboVal[0], 12);
    EXPECT_EQ(snow->comboSel[6], 1);
    EXPECT_EQ(snow->comboSel[1], 0) << "missing keys read 0";
    EXPECT_EQ(snow->edits[7], 25);
    EXPECT_EQ(snow->speed, 40);
    EXPECT_TRUE(snow->swing);
    // "Fire" has no section: every value 0.
    const auto fire = design::LoadParticleTemplate(path(), 0);
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->speed, 0);
    // Two names give the valid indices 0 and 1; the one past the end and a negative one return no
    // template.
    EXPECT_FALSE(design::LoadParticleTemplate(path(), 2));
    EXPECT_FALSE(design::LoadParticleTemplate(path(), -1));
}

TEST_F(ParticleTemplates, HostileFilesAndNames)
{
    // The count in the file is not taken at its word. 99999999 is cut to the limit, and the list
    // has that many entries although only Name1 exists; -4 counts as none. The junk is given with
    // its length of 10 because it starts with a zero byte.
    struct Case {
        const char* name;
        QByteArray file;
        int names;
    } cases[] = {
        {"huge number", "[Main]\nNumber=99999999\nName1=A\n", design::kMaxParticleTemplates},
        {"negative number", "[Main]\nNumber=-4\nName1=A\n", 0},
        {"binary junk", QByteArray("\x00\xff\x13[\x01]\n=\n\xfe", 10), 0},
        {"no main section", "[A]\nSpeed=3\n", 0},
    };
    for (const Case& c : cases) {
        write(c.file);
        EXPECT_EQ(design::ParticleTemplateNames(path()).size(), c.names) << c.name;
    }
    // Names that would break the file or collide with a section are refused, nothing written.
    write("[Main]\nNumber=0\n");
    // Some of these would be read back as something else: a "]" ends the section header early, a
    // leading ";" makes a comment and a line break splits the entry. Spaces are refused only at
    // the ends; "Fire 2" is valid.
    for (const char* bad : {"", "a]b", "x=y", ";c", "[d", " lead", "trail ", "two\nlines"}) {
        EXPECT_FALSE(design::ValidTemplateName(QString::fromUtf8(bad))) << bad;
        EXPECT_FALSE(design::SaveParticleTemplate(path(), QString::fromUtf8(bad), t1())) << bad;
    }
    // Compares the whole file, so even a changed count without a new section would be noticed.
    EXPECT_EQ(read(), QByteArray("[Main]\nNumber=0\n"));
    EXPECT_TRUE(design::ValidTemplateName(QStringLiteral("Fire 2")));
}

} // namespace
