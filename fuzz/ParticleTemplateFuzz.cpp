// Feeds bytes to the particle templates as "ParticleTemplet.ini" holds them (UTF-8 ini text
// read through the ini layer): the names listed, every listed template, and a few frames of
// the run each template gives on a small picture. Names stay within the list's cap, and a run
// of any template keeps its particles within the emission bounds.
#include "generators/effects/Particles.h"
#include "platform/ByteStream.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParticleTemplet.ini"));
    if (!dir.isValid() || !gc::writeFileAtomic(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        std::abort();
    const QStringList names = design::ParticleTemplateNames(path);
    if (names.size() > design::kMaxParticleTemplates)
        std::abort();
    QImage sprite(3, 3, QImage::Format_ARGB32);
    sprite.fill(0xFFFFFFFFu);
    sprite = design::MakeAlphaFromBrightness(sprite);
    QImage picture(16, 12, QImage::Format_ARGB32);
    int run = 0;
    for (int i = 0; i < names.size() && run < 4; ++i) {
        const std::optional<design::ParticleParams> p = design::LoadParticleTemplate(path, i);
        if (p.has_value() != !names[i].isEmpty())
            std::abort();
        if (!p)
            continue;
        ++run;
        design::ParticleSim sim(design::ResolveParticleRun(*p, picture.width(), picture.height()));
        for (int k = 0; k < 6; ++k) {
            design::RenderParticleFrame(sim, k, sprite, picture, 0xFF000000u);
            if (sim.Particles().size() > std::size_t(design::kMaxLiveParticles))
                std::abort();
        }
    }
    return 0;
}
