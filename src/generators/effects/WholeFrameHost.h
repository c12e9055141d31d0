#pragma once
// A host for the effects that work on the whole frame whatever the frame view selects (the
// random blocks, the sphere effects and SkyFlower): everything goes to the window host it wraps, but
// there is no selection, so the run's region is the whole frame.
#include "core/model/FrameUndo.h"
#include "core/model/GeneratorProtocol.h"

class WholeFrameHost final : public IGeneratorHost {
public:
    explicit WholeFrameHost(IGeneratorHost& inner) : m_inner(inner) {}
    std::optional<CellRect> Selection() const override { return std::nullopt; }
    bool SaveUndo(std::uint8_t kind, int start, int count) override { return m_inner.SaveUndo(kind, start, count); }
    void AmendUndo(int made) override { m_inner.AmendUndo(made); }
    void SetFrameNumber(int oneBased) override { m_inner.SetFrameNumber(oneBased); }
    void FramesChanged() override { m_inner.FramesChanged(); }
    void InvalidateView(bool erase) override { m_inner.InvalidateView(erase); }
    void BeginWait() override { m_inner.BeginWait(); }
    void EndWait() override { m_inner.EndWait(); }
    paint::LayoutGrid Layout() const override { return m_inner.Layout(); }
    bool PushUndo(std::unique_ptr<FrameUndoStep> step) override { return m_inner.PushUndo(std::move(step)); }
    void NothingMade(const QString& why) override { m_inner.NothingMade(why); }

private:
    IGeneratorHost& m_inner;
};

namespace design {

// The 5-channel form of a 24-bit colour drawn over a 5-channel pixel: a grey colour
// (B = G = R = v) becomes B = G = R = 0 with W = v; any other colour sets B, G, R and keeps W.
// Y is kept in both cases.
inline void PutGreyAsW(std::uint8_t* px5, const std::uint8_t* bgr)
{
    if (bgr[0] == bgr[1] && bgr[1] == bgr[2]) {
        px5[0] = px5[1] = px5[2] = 0;
        px5[3] = bgr[0];
    } else {
        px5[0] = bgr[0];
        px5[1] = bgr[1];
        px5[2] = bgr[2];
    }
}

} // namespace design
