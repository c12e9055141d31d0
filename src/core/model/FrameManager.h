#pragma once
// The document's frame sets: up to 16 independent effects, each with its list of 24-bit
// frames, a parallel list of 5-channel frames, its width and height and the path of the
// layout file it belongs to. The frame manager publishes the selected set through g_pFrames,
// g_pFramesWY, g_curFrame and the current matrix size (CGlowcastApp::m_cols x m_rows), and
// writes and reads the frame-set section of documents and player data (FrameSetSection.cpp).
// The generators' hand-out of the next frame on the published lists is in NextFrame.h.
//
// Frame-set section, little-endian, no alignment:
//   u32 n (1..16); n x (i32 width, i32 height);
//   then per set: 260-byte name (single-byte text, zero-terminated, zero-filled), u32 k,
//   k 24-bit bodies of stride x height bytes (bottom-up B, G, R rows, padding zero).
// 5-channel frames and lamp buffers are never written; a reader rebuilds the 5-channel
// frames from the 24-bit ones.
#include "core/model/FrameData.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

class IFrameModelUi;
class QIODevice;
namespace gc {
class ByteReader;
class ByteWriter;
}

// An ordered list of frames that owns them. Element access outside the list is an error:
// operator[] and at() throw std::out_of_range, get() gives null.
//
// Every edit is one splice: the frames of a range are replaced by others in one pass, so that
// an edit costs what it moves in and out plus the distance from the previous edit, never a
// move of the whole list per frame. The list is kept in two parts split at the place of the
// last edit: frames 0 .. h - 1 in order, then the rest in reverse order (the frame at h last),
// so that edits one after the other at the same place (a generator's frames, one after the
// other) cost a pointer each. Edits allocate only room for pointers, and only beyond what
// reserve() made: an edit that cannot get it throws std::bad_alloc and has changed nothing.
template <class F>
class TFrameList {
public:
    using Ptr = std::unique_ptr<F>;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Ptr;
        using difference_type = std::ptrdiff_t;
        using pointer = const Ptr*;
        using reference = const Ptr&;
        const_iterator() = default;
        const_iterator(const TFrameList* list, std::size_t i) : m_list(list), m_i(i) {}
        reference operator*() const { return m_list->slot(m_i); }
        pointer operator->() const { return &m_list->slot(m_i); }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_i;
            return old;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i && m_list == o.m_list; }

    private:
        const TFrameList* m_list = nullptr;
        std::size_t m_i = 0;
    };

    int size() const { return static_cast<int>(count()); }
    bool empty() const { return count() == 0; }
    F* get(long long index) const noexcept
    {
        return index >= 0 && index < static_cast<long long>(count()) ? slot(std::size_t(index)).get() : nullptr;
    }
    F* at(long long index) const
    {
        if (index < 0 || index >= static_cast<long long>(count()))
            throw std::out_of_range("frame index outside the frame list");
        return slot(std::size_t(index)).get();
    }
    F* operator[](long long index) const { return at(index); }
    F* back() const { return empty() ? nullptr : slot(count() - 1).get(); }

    void push_back(Ptr frame) { insert(size(), std::move(frame)); }
    // Inserts before index (0 .. size()); the frames from index on move up by one.
    void insert(long long index, Ptr frame)
    {
        if (index < 0 || index > static_cast<long long>(count()))
            throw std::out_of_range("insert position outside the frame list");
        room(count() + 1);
        split(std::size_t(index));
        m_head.push_back(std::move(frame));
    }
    Ptr take(long long index)
    {
        at(index);
        room(count());
        split(std::size_t(index));
        Ptr p = std::move(m_tail.back());
        m_tail.pop_back();
        return p;
    }
    // Replaces the frame at index and gives back the frame that was there.
    Ptr replace(long long index, Ptr frame)
    {
        at(index);
        Ptr old = std::move(slot(std::size_t(index)));
        slot(std::size_t(index)) = std::move(frame);
        return old;
    }
    // Deletes count frames from first on (the part inside the list).
    void erase(long long first, long long count = 1)
    {
        const long long n = static_cast<long long>(this->count());
        const long long a = std::clamp<long long>(first, 0, n);
        const long long b = std::clamp<long long>(first + std::max<long long>(count, 0), a, n);
        std::vector<Ptr> none;
        splice(a, b - a, none);
    }
    // The one edit: the `count` frames from `first` (first 0 .. size(); the count is held to the
    // frames there) are replaced by the frames of `in`, in their order. The frames taken out go
    // to the end of *out, in list order (deleted without out); `in` is left empty. Nothing
    // allocates when reserve() made room for the frames the list holds before and after, and
    // out has room for the frames taken out.
    void splice(long long first, long long count, std::vector<Ptr>& in, std::vector<Ptr>* out = nullptr)
    {
        const std::size_t n = this->count();
        if (first < 0 || first > static_cast<long long>(n))
            throw std::out_of_range("splice position outside the frame list");
        const std::size_t at = std::size_t(first);
        const std::size_t take = std::size_t(std::clamp<long long>(count, 0, static_cast<long long>(n - at)));
        if (out)
            out->reserve(out->size() + take);
        room(std::max(n, n - take + in.size()));
        // Nothing below allocates.
        split(at);
        for (std::size_t k = 0; k < take; ++k) {
            if (out)
                out->push_back(std::move(m_tail.back()));
            m_tail.pop_back();
        }
        for (Ptr& p : in)
            m_head.push_back(std::move(p));
        in.clear();
    }
    void clear()
    {
        m_head.clear();
        m_tail.clear();
    }
    // Room for n frames: edits that leave at most n frames (from at most n) allocate nothing.
    void reserve(std::size_t n) { room(std::max(n, count())); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count()); }

private:
    std::size_t count() const { return m_head.size() + m_tail.size(); }
    const Ptr& slot(std::size_t i) const
    {
        return i < m_head.size() ? m_head[i] : m_tail[m_tail.size() - 1 - (i - m_head.size())];
    }
    Ptr& slot(std::size_t i) { return i < m_head.size() ? m_head[i] : m_tail[m_tail.size() - 1 - (i - m_head.size())]; }
    // Both parts can hold n frames, so that moving the split and editing at it never allocate.
    void room(std::size_t n)
    {
        grow(m_head, n);
        grow(m_tail, n);
    }
    static void grow(std::vector<Ptr>& v, std::size_t n)
    {
        if (v.capacity() < n)
            v.reserve(std::max(n, 2 * v.capacity()));
    }
    // Moves the split to index at (within room made before: moves pointers only).
    void split(std::size_t at) noexcept
    {
        while (m_head.size() > at) {
            m_tail.push_back(std::move(m_head.back()));
            m_head.pop_back();
        }
        while (m_head.size() < at) {
            m_head.push_back(std::move(m_tail.back()));
            m_tail.pop_back();
        }
    }

    // Frames 0 .. h - 1, and the frames from h on in reverse order.
    std::vector<Ptr> m_head;
    std::vector<Ptr> m_tail;
};

using CFrameList = TFrameList<CFrameData>;
using CFrameListWY = TFrameList<CFrameDataWY>;

class CFrameManager {
public:
    static constexpr int kMaxSets = 16;
    static constexpr int kNameBytes = 260;
    // Widths and heights a set may have (and a section may carry).
    static constexpr int kMaxSide = 65535;
    // A set without frames in a section gets one background frame when its body is at most
    // this large; a larger one (which no writer makes) refuses the section, so that what a
    // read allocates stays bounded by the bytes it reads.
    static constexpr std::uint64_t kMaxEmptySetBody = 16ull << 20;
    // What the frames of a section may take from the heap as they are read: kReadHeapPerByte
    // times their bytes in the section plus kReadHeapAllowance. Every frame is an object of
    // its own (with a 5-channel twin while W is used), so a set of tiny frames costs many
    // times its bytes; a section past the bound is refused before its frames are made.
    static constexpr std::uint64_t kReadHeapPerByte = 4;
    static constexpr std::uint64_t kReadHeapAllowance = 64ull << 20;
    // That bound over the sets of one read (the section reader's and the version-0 document
    // reader's): take() books frames of width x height, each read from one body of the input
    // (the caller has checked that the bytes are there), and is false once what the frames
    // booked take from the heap passes the bound.
    class ReadHeapBudget {
    public:
        bool take(int width, int height, std::uint64_t frames, bool withWY);

    private:
        std::uint64_t m_heap = 0;
        std::uint64_t m_allowed = kReadHeapAllowance;
    };

    // What a manager is for. The document's manager (g_frameManager) publishes its selected
    // set and tells the frame bar about its sets. A staging manager holds sets being read
    // until they are handed over with Adopt: it never tells the frame bar anything, never
    // publishes (Select only records the index; g_pFrames, g_pFramesWY, g_curFrame, the
    // matrix size and the lamp mask stay as they are).
    enum class Use { Document, Staging };

    CFrameManager();
    explicit CFrameManager(Use use);
    // Deletes every set, as Delete(-1) does, without telling the frame bar.
    virtual ~CFrameManager();
    CFrameManager(const CFrameManager&) = delete;
    CFrameManager& operator=(const CFrameManager&) = delete;

    // Every change of the set list (Add, AddSet, Adopt, Delete, Load) of the document's
    // manager marks the document (NoteDocumentChanged).
    //
    // Appends a set of width x height (1..65535) holding one background frame and one
    // 5-channel background frame, with an empty name, and selects it. False, changing
    // nothing, when 16 sets exist, for a size outside 1..65535 or when memory is short; the
    // caller then keeps the matrix of the selected set.
    bool Add(int width, int height);
    // Whether a set of width x height could be made now: the size within 1..65535 and its first
    // two frames within the memory the probe says is available (the check Add makes).
    static bool CanMake(int width, int height);
    // index < 0: deletes every set (no set is selected afterwards, g_pFrames and g_pFramesWY
    // are null). 0 <= index < set count with at least two sets: deletes that set, the sets
    // behind it move down one slot, set 0 is selected. Any other index deletes nothing. In
    // mini mode the lamp mask is discarded in every case.
    void Delete(int index);
    // Makes a set the selected set (an index outside the sets changes nothing): g_pFrames,
    // g_pFramesWY, g_curFrame = 0 and the matrix size follow it.
    void Select(int index);

    // Appends a set of width x height (1..65535) with the given name and lists, without
    // selecting it, and tells the frame bar (none for a staging manager) as Load does. A set
    // given no 5-channel list (read without the W channel) stays without one. A set given no
    // frames gets one background frame (and, with a 5-channel list, one 5-channel
    // background frame) instead. False, with the lists left to the caller and nothing
    // changed, when 16 sets exist, for a size outside 1..65535 or when memory is short.
    bool AddSet(int width, int height, const QString& name, CFrameList&& frames,
                std::unique_ptr<CFrameListWY>&& framesWY);
    // Takes over every set of staged (sets with their lists, sizes, names and the playback
    // cursors) in one step that cannot fail; staged gets the sets this manager held. Then set
    // 0 is selected as Select does (with no sets nothing is published). The frame bar hears
    // of the hand-over once: the set combo is emptied, gets one entry per set, and set 0 is
    // selected. In mini mode the lamp mask is discarded. A staging manager taking over only
    // records set 0 as selected.
    void Adopt(CFrameManager& staged);
    bool IsStaging() const { return m_use == Use::Staging; }

    // Writes the frame-set section (exact bytes, padding zero) at the device's position or the
    // writer's end (a device writer is finished by its owner). In mini mode compacted frames
    // are written expanded and stay compacted. False when there is no set or a write fails.
    bool Save(QIODevice& file) const;
    bool SaveToStream(gc::ByteWriter& out) const;
    // The section's length in bytes.
    std::uint64_t SectionBytes() const;

    // Reads a frame-set section at the reader's (or random-access device's) position and
    // appends its sets behind the sets present (none after the usual Delete(-1)); the caller
    // selects a set afterwards. The frame bar hears of each set appended (a staging manager
    // tells it nothing). The whole section is checked before anything changes: a set
    // count of 0 or more than the free slots, a width or height outside 1..65535, frame data
    // past the end, frames that would take more of the heap than kReadHeapPerByte and
    // kReadHeapAllowance give them or a short read refuse it (false) and leave the manager as
    // it was (the device goes back to where it was). A set without frames gets one
    // background frame (see kMaxEmptySetBody).
    bool Load(gc::ByteReader& in);
    bool Load(QIODevice& file);

    int GetCount() const { return static_cast<int>(m_sets.size()); }
    int GetSelected() const { return m_selected; }
    // The lists of a set; null for an index outside the sets (FramesWY: also for a set
    // without a 5-channel list).
    CFrameList* Frames(int index) const;
    CFrameListWY* FramesWY(int index) const;
    // Gives the set a 5-channel list when it has none: one frame per 24-bit frame, the
    // background CGlowcastApp::m_bgColorWY with the 24-bit colours copied in. Updates
    // g_pFramesWY when it is the selected set.
    CFrameListWY* EnsureFramesWY(int index);
    int Width(int index) const;
    int Height(int index) const;
    // The path of the layout file the set belongs to (at most 259 characters).
    QString Name(int index) const;
    void SetName(int index, const QString& name);

    // Playback cursors, one per slot: written by the effect window, read by its video shapes.
    std::array<std::int32_t, kMaxSets> m_playCursor{};

private:
    struct FrameSet {
        CFrameList frames;
        std::unique_ptr<CFrameListWY> framesWY;
        std::int32_t width = 0;
        std::int32_t height = 0;
        QString name;
    };
    void clearAll();
    // The set list changed: the document is marked (a staging manager marks nothing).
    void changed() const;
    // Whether g_pFrames points at one of these sets.
    bool publishes() const;
    // The frame bar's interface; a do-nothing one for a staging manager.
    IFrameModelUi& ui() const;
    // Exchanges the set storage with other's (sets, selected index, playback cursors).
    void swapStorage(CFrameManager& other) noexcept;

    std::vector<std::unique_ptr<FrameSet>> m_sets;
    int m_selected = 0;
    Use m_use = Use::Document;
};

extern CFrameManager g_frameManager;
// The lists of the selected set (g_pFramesWY null when the set has no 5-channel list).
extern CFrameList* g_pFrames;
extern CFrameListWY* g_pFramesWY;
// 0-based index of the current frame.
extern std::int32_t g_curFrame;

// Start state of the frame model, for tests: no frame sets, no published lists, g_curFrame 0,
// playback cursors 0, no colour sequence and the do-nothing window interface.
void ResetFrameModelState();
