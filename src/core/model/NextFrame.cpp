// The hand-out of the next frame to the generators, on the lists the document's manager
// publishes.
#include "core/model/NextFrame.h"

#include "core/model/FrameManager.h"
#include "core/model/FrameModelUi.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "platform/MemoryProbe.h"

#include <algorithm>
#include <new>

namespace {

void refuseForMemory() { FrameModelUi().ShowMemoryShortMessage(); }

// Whether a frame may be handed out on the list: never without one, and not (with the memory
// message) while the memory load is 99 percent or more. The load is asked once per frame, of
// the probe's recent reading (so /proc/meminfo is not read for every frame of a run).
bool mayHandOut(const void* list)
{
    if (!list)
        return false;
    if (gc::MemoryProbe::recentMemoryLoad() >= gc::MemoryProbe::kRefusalLoad) {
        refuseForMemory();
        return false;
    }
    return true;
}

} // namespace

CFrameData* NextFrame(int x0, int y0, int x1, int y1, int copy)
{
    if (!mayHandOut(g_pFrames))
        return nullptr;
    CFrameList& list = *g_pFrames;
    CFrameData* cur = list.get(g_curFrame);
    if (!cur)
        return nullptr;
    const int w = cur->Width(), h = cur->Height();
    try {
        if (!theApp.m_overwrite) {
            auto f = copy ? std::make_unique<CFrameData>(w, h, cur)
                          : std::make_unique<CFrameData>(w, h, theApp.m_bgColor.data());
            CFrameData* p = f.get();
            list.insert(g_curFrame + 1, std::move(f));
            ++g_curFrame;
            return p;
        }
        if (g_curFrame >= list.size() - 1) {
            // The copy of a compacted frame is its expanded picture.
            auto f = std::make_unique<CFrameData>(w, h, cur);
            f->SetRectBytes(x0, y0, x1, y1, 0);
            CFrameData* p = f.get();
            list.insert(g_curFrame + 1, std::move(f));
            ++g_curFrame;
            return p;
        }
        CFrameData* next = list.at(g_curFrame + 1);
        if (!next->HasBody())
            ExpandFrame(*next);
        next->MarkWritten(); // the generator paints over it
        ++g_curFrame;
        return next;
    } catch (const std::bad_alloc&) {
        refuseForMemory();
        return nullptr;
    }
}

namespace {

// The size of a new 5-channel frame at index i: that of the 24-bit frame at i, else of a
// 5-channel frame near i, else the current matrix.
void sizeForWY(int i, int& w, int& h)
{
    const CFrameData* f = g_pFrames ? g_pFrames->get(i) : nullptr;
    if (f) {
        w = f->Width();
        h = f->Height();
        return;
    }
    const CFrameDataWY* near = g_pFramesWY ? g_pFramesWY->get(std::min(i, g_pFramesWY->size() - 1)) : nullptr;
    if (near) {
        w = near->Width();
        h = near->Height();
        return;
    }
    w = theApp.m_cols;
    h = theApp.m_rows;
}

} // namespace

namespace {

// The 5-channel frame handed out at index i is painted beside the 24-bit frame there.
CFrameDataWY* besideFrame(CFrameDataWY* twin, int i)
{
    if (const CFrameData* f = g_pFrames ? g_pFrames->get(i) : nullptr)
        twin->MarkInStepWith(*f);
    return twin;
}

} // namespace

CFrameDataWY* NextFrameWY(int x0, int y0, int x1, int y1, int copy)
{
    if (!mayHandOut(g_pFramesWY))
        return nullptr;
    CFrameListWY& list = *g_pFramesWY;
    const int i = g_curFrame;
    const int count = list.size();
    try {
        if (!theApp.m_overwrite) {
            if (i < 0 || i > count)
                return nullptr;
            std::unique_ptr<CFrameDataWY> f;
            if (copy) {
                // The copy is made from the frame before the new one, as the 24-bit copy is,
                // so both lists hold the same picture at the same index.
                const CFrameDataWY* src = list.get(i - 1) ? list.get(i - 1) : list.get(i);
                if (src)
                    f = std::make_unique<CFrameDataWY>(src->Width(), src->Height(), src);
            }
            if (!f) {
                int w = 0, h = 0;
                sizeForWY(i, w, h);
                f = std::make_unique<CFrameDataWY>(w, h, theApp.m_bgColorWY.data());
            }
            CFrameDataWY* p = f.get();
            list.insert(i, std::move(f));
            return besideFrame(p, i);
        }
        // Overwrite: the existing frame whenever the list has one at i; only past the end a
        // copy of the frame before it is appended (the 24-bit list grows at the same step).
        if (i >= count) {
            const CFrameDataWY* src = list.get(i - 1);
            if (!src || i > count)
                return nullptr;
            auto f = std::make_unique<CFrameDataWY>(src->Width(), src->Height(), src);
            f->SetRectBytes(x0, y0, x1, y1, 0);
            CFrameDataWY* p = f.get();
            list.insert(i, std::move(f));
            return besideFrame(p, i);
        }
        return besideFrame(list.get(i), i);
    } catch (const std::bad_alloc&) {
        refuseForMemory();
        return nullptr;
    }
}
