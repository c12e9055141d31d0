/*
 * Serializes the whole layer list into one block of bytes per undo step and decodes such a block
 * when stepping back or forward. Record writes the file of step m_step + 1 before it moves the
 * counters. Undo and Redo go through Restore, which decodes into a temporary list first, so a
 * failed read leaves the canvas and both counters as they were.
 */
#include "canvas/CanvasUndo.h"

#include "platform/ByteStream.h"

#include <algorithm>

QString CanvasUndo::StepPath(int n) const
{
    return m_folder + QStringLiteral("Eff%1.tmp").arg(n);
}

QByteArray CanvasUndo::Snapshot(const CLayerList& layers, const CLayer* cur)
{
    gc::ByteWriter out;
    const auto count = static_cast<std::uint16_t>(layers.size());
    std::size_t pos = layers.size();
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].get() == cur)
            pos = i;
    out.u16(count);
    out.u16(static_cast<std::uint16_t>(pos));
    for (const auto& layer : layers)
        if (!layer->Save(out))
            return {};
    return out.take();
}

bool CanvasUndo::ReadSnapshot(const QByteArray& bytes, CLayerList& out, int& curIndex)
{
    gc::ByteReader in(bytes);
    const int count = in.i16();
    const int pos = in.u16();
    if (in.failed())
        return false;
    CLayerList read;
    for (int i = 0; i < count; ++i) {
        auto layer = std::make_unique<CLayer>();
        if (!layer->Load(in))
            return false;
        read.push_back(std::move(layer));
    }
    out = std::move(read);
    curIndex = pos;
    return true;
}

bool CanvasUndo::Record(const CLayerList& layers, const CLayer* cur)
{
    if (m_folder.isEmpty())
        return false;
    const QByteArray bytes = Snapshot(layers, cur);
    if (bytes.isEmpty() || !gc::writeFileAtomic(StepPath(m_step + 1), bytes))
        return false;
    ++m_step;
    // Recording at step 3 of 5 writes step 4 and lowers the maximum to 4; old step 5 is out of
    // reach although its file stays in the folder.
    m_max = m_step;
    return true;
}

bool CanvasUndo::Restore(int n, CLayerList& layers, CLayer*& cur) const
{
    if (m_folder.isEmpty() || n < 1)
        return false;
    QByteArray bytes;
    if (!gc::readWholeFile(StepPath(n), bytes))
        return false;
    CLayerList read;
    int pos = 0;
    if (!ReadSnapshot(bytes, read, pos))
        return false;
    if (read.empty())
        read.push_back(std::make_unique<CLayer>());
    // cur is picked before the list is moved and stays good afterwards, because the list holds
    // owning pointers and the layers themselves do not move.
    cur = pos >= 0 && std::size_t(pos) < read.size() ? read[std::size_t(pos)].get() : read.back().get();
    layers = std::move(read);
    return true;
}

bool CanvasUndo::Undo(CLayerList& layers, CLayer*& cur)
{
    if (!CanUndo() || !Restore(m_step - 1, layers, cur))
        return false;
    --m_step;
    return true;
}

bool CanvasUndo::Redo(CLayerList& layers, CLayer*& cur)
{
    if (!CanRedo() || !Restore(m_step + 1, layers, cur))
        return false;
    ++m_step;
    return true;
}
