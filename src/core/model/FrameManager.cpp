// The frame sets of a manager: adding, deleting and selecting them, what the selected set
// publishes, and the hand-over of staged sets.
#include "core/model/FrameManager.h"

#include "core/model/ColorSequence.h"
#include "core/model/FrameModelUi.h"
#include "core/model/GlowcastApp.h"
#include "core/model/LampMask.h"
#include "platform/MemoryProbe.h"

#include <new>
#include <type_traits>
#include <utility>

// Holds the frame sets, each owned on its own heap object, and mirrors the selected one into the
// global pointers, the current frame index and the app's matrix size. Changes to the list go
// through add, delete or hand-over, then Select republishes and the window interface and document
// mark are notified. Because the globals are raw pointers into a set, code that destroys or moves
// sets away first checks whether one of them is published and clears the globals. A staging
// manager runs the same paths but stops before touching globals or notifying anyone.
CFrameManager g_frameManager;
CFrameList* g_pFrames = nullptr;
CFrameListWY* g_pFramesWY = nullptr;
std::int32_t g_curFrame = 0;

CFrameManager::CFrameManager() = default;

CFrameManager::CFrameManager(Use use) : m_use(use) {}

CFrameManager::~CFrameManager() { clearAll(); }

IFrameModelUi& CFrameManager::ui() const
{
    // One silent instance serves every staging manager, so callers can notify without checking the
    // mode themselves.
    static IFrameModelUi quiet;
    return IsStaging() ? quiet : FrameModelUi();
}

void CFrameManager::changed() const
{
    if (!IsStaging())
        NoteDocumentChanged();
}

bool CFrameManager::publishes() const
{
    // Comparing addresses works because each set sits behind a unique_ptr: growing, erasing from
    // or swapping the vector never moves a set's list.
    for (const std::unique_ptr<FrameSet>& s : m_sets)
        if (g_pFrames == &s->frames)
            return true;
    return false;
}

void CFrameManager::clearAll()
{
    // Must be asked before the sets go, since afterwards no address could match and the globals
    // would dangle.
    const bool published = publishes();
    m_sets.clear();
    m_selected = 0;
    if (published) {
        g_pFrames = nullptr;
        g_pFramesWY = nullptr;
        g_curFrame = 0;
    }
}

bool CFrameManager::CanMake(int width, int height)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    // The two first frames are asked of the memory probe before they are made: the kernel
    // grants a body far beyond what the machine holds and kills the program filling it.
    const std::uint64_t bodies = (CFrameData::Stride(width) + CFrameDataWY::Stride(width)) * std::uint64_t(height);
    // For 10 x 10 the rows take 32 and 52 bytes, so 84 x 10 = 840 bytes are needed. Even at 65535
    // x 65535 the 64-bit product cannot overflow.
    return bodies <= gc::MemoryProbe::availableBytes();
}

bool CFrameManager::Add(int width, int height)
{
    if (GetCount() >= kMaxSets || !CanMake(width, height))
        return false;
    try {
        // The set is built completely outside m_sets, so a failed allocation drops it and leaves
        // the manager unchanged.
        auto set = std::make_unique<FrameSet>();
        set->width = width;
        set->height = height;
        set->frames.push_back(std::make_unique<CFrameData>(width, height, theApp.m_bgColor.data()));
        set->framesWY = std::make_unique<CFrameListWY>();
        set->framesWY->push_back(std::make_unique<CFrameDataWY>(width, height, theApp.m_bgColorWY.data()));
        m_sets.push_back(std::move(set));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int n = GetCount() - 1;
    Select(n);
    ui().OnFrameSetAdded(n + 1);
    changed();
    return true;
}

bool CFrameManager::AddSet(int width, int height, const QString& name, CFrameList&& frames,
                           std::unique_ptr<CFrameListWY>&& framesWY)
{
    if (GetCount() >= kMaxSets || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    // Recorded now because the lists may be moved from later on.
    const bool fill = frames.empty();
    try {
        auto set = std::make_unique<FrameSet>();
        set->width = width;
        set->height = height;
        set->name = name.left(kNameBytes - 1);
        if (fill) {
            // Every set holds at least one frame; the caller's empty lists stay with it.
            set->frames.push_back(std::make_unique<CFrameData>(width, height, theApp.m_bgColor.data()));
            if (framesWY) {
                set->framesWY = std::make_unique<CFrameListWY>();
                set->framesWY->push_back(std::make_unique<CFrameDataWY>(width, height, theApp.m_bgColorWY.data()));
            }
        }
        // Reserving the slot first means the push_back below cannot throw once the caller's lists
        // have been moved; a failure up to here leaves them with the caller.
        m_sets.reserve(m_sets.size() + 1);
        // Nothing below allocates.
        if (!fill) {
            set->frames = std::move(frames);
            set->framesWY = std::move(framesWY);
        }
        m_sets.push_back(std::move(set));
    } catch (const std::bad_alloc&) {
        return false;
    }
    ui().OnFrameSetAdded(GetCount());
    changed();
    return true;
}

void CFrameManager::swapStorage(CFrameManager& other) noexcept
{
    // Backs the noexcept promise at compile time. m_use is deliberately not exchanged: each
    // manager keeps its role.
    static_assert(std::is_nothrow_swappable_v<decltype(m_sets)>);
    m_sets.swap(other.m_sets);
    std::swap(m_selected, other.m_selected);
    m_playCursor.swap(other.m_playCursor);
}

void CFrameManager::Adopt(CFrameManager& staged)
{
    if (&staged == this)
        return;
    // Asked before the swap and of both managers, because the published set may sit in either one.
    const bool published = publishes() || staged.publishes();
    swapStorage(staged);
    if (IsStaging()) {
        m_selected = 0;
        return;
    }
    // The sets published before are staged's now: nothing of this manager is published until
    // set 0 is selected.
    if (published) {
        g_pFrames = nullptr;
        g_pFramesWY = nullptr;
        g_curFrame = 0;
    }
    m_selected = 0;
    // Select discards the mask only when the matrix size changes, so adopted sets of the same size
    // need this explicit discard.
    if (theApp.m_mini)
        DiscardLampMask();
    IFrameModelUi& bar = ui();
    bar.OnFrameSetsCleared();
    for (int i = 0; i < GetCount(); ++i)
        bar.OnFrameSetAdded(i + 1);
    // With no sets adopted this returns at once, and the globals stay as cleared above.
    Select(0);
    changed();
}

void CFrameManager::Delete(int index)
{
    if (index < 0) {
        const bool had = GetCount() > 0;
        clearAll();
        ui().OnFrameSetsCleared();
        if (had)
            changed();
    } else if (index < GetCount() && GetCount() >= 2) {
        const bool published = publishes();
        m_sets.erase(m_sets.begin() + index);
        // g_curFrame is not reset here: at least one set remains, so Select(0) below sets it to 0.
        if (published) {
            g_pFrames = nullptr;
            g_pFramesWY = nullptr;
        }
        ui().OnFrameSetRemoved();
        Select(0);
        changed();
    }
    if (theApp.m_mini && !IsStaging())
        DiscardLampMask();
}

void CFrameManager::Select(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_selected = index;
    // A staging manager leaves with only the index recorded.
    if (IsStaging())
        return;
    FrameSet& set = *m_sets[std::size_t(index)];
    g_pFrames = &set.frames;
    g_pFramesWY = set.framesWY.get();
    g_curFrame = 0;
    if (theApp.m_rows != set.height || theApp.m_cols != set.width) {
        theApp.m_rows = set.height;
        theApp.m_cols = set.width;
        // A mask of another size never stands for this matrix.
        DiscardLampMask();
    }
    ui().OnFrameSetSelected(index);
}

CFrameList* CFrameManager::Frames(int index) const
{
    return index >= 0 && index < GetCount() ? &m_sets[std::size_t(index)]->frames : nullptr;
}

CFrameListWY* CFrameManager::FramesWY(int index) const
{
    return index >= 0 && index < GetCount() ? m_sets[std::size_t(index)]->framesWY.get() : nullptr;
}

CFrameListWY* CFrameManager::EnsureFramesWY(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    FrameSet& set = *m_sets[std::size_t(index)];
    if (!set.framesWY) {
        try {
            // The list is filled aside and installed only when complete, so running out of memory
            // leaves the set without one rather than with a partial list.
            auto list = std::make_unique<CFrameListWY>();
            list->reserve(std::size_t(set.frames.size()));
            for (const std::unique_ptr<CFrameData>& f : set.frames) {
                // The background supplies W and Y; the copy then overwrites B, G and R.
                auto wy = std::make_unique<CFrameDataWY>(f->Width(), f->Height(), theApp.m_bgColorWY.data());
                CopyFrameToWY(*f, *wy);
                list->push_back(std::move(wy));
            }
            set.framesWY = std::move(list);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        // Comparing the index alone is not enough: a staging manager also has a selected index but
        // does not publish its list.
        if (index == m_selected && g_pFrames == &set.frames)
            g_pFramesWY = set.framesWY.get();
    }
    return set.framesWY.get();
}

int CFrameManager::Width(int index) const
{
    return index >= 0 && index < GetCount() ? m_sets[std::size_t(index)]->width : 0;
}

int CFrameManager::Height(int index) const
{
    return index >= 0 && index < GetCount() ? m_sets[std::size_t(index)]->height : 0;
}

QString CFrameManager::Name(int index) const
{
    return index >= 0 && index < GetCount() ? m_sets[std::size_t(index)]->name : QString();
}

void CFrameManager::SetName(int index, const QString& name)
{
    if (index >= 0 && index < GetCount())
        m_sets[std::size_t(index)]->name = name.left(kNameBytes - 1);
}

void ResetFrameModelState()
{
    // Comes before the deletion, so that the previous interface is not told about it.
    SetFrameModelUi(nullptr);
    SetColorSequenceSource(nullptr);
    g_frameManager.Delete(-1);
    // Deleting the sets does not touch the cursors.
    g_frameManager.m_playCursor.fill(0);
    // Deletion clears the globals only if this manager published them, so they are reset here
    // regardless.
    g_pFrames = nullptr;
    g_pFramesWY = nullptr;
    g_curFrame = 0;
}
