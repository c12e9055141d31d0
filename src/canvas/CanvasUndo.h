#pragma once
// The effect window's undo history: one snapshot of all layers per step, in the files
// "Eff%d.tmp" (step 1, 2, ...) of the per-run temp folder.
//
// EffectUndoFile, little-endian: u16 layer count C (low 16 bits), u16 0-based position of the
// current layer (C when there is none), then C LayerRecords.
#include "canvas/shapes/Layer.h"

#include <QByteArray>
#include <QString>

class CanvasUndo {
public:
    // The folder the step files go to, with a trailing '/'; empty: no step can be recorded.
    void SetFolder(const QString& folder) { m_folder = folder; }
    // The path of step n's file.
    QString StepPath(int n) const;

    // The snapshot bytes of layers with current layer cur (null or not in the list: none).
    static QByteArray Snapshot(const CLayerList& layers, const CLayer* cur);
    // Reads a whole snapshot into out (a fresh list) and curIndex; false and out untouched
    // when the bytes are cut short or a layer record is bad.
    static bool ReadSnapshot(const QByteArray& bytes, CLayerList& out, int& curIndex);

    // Records the canvas as the next step: the file is written (atomically) first, then the
    // counters move; a new step drops every step after it (Redo is then unavailable). False
    // when the file could not be written (nothing changes).
    bool Record(const CLayerList& layers, const CLayer* cur);
    // Replaces layers by step n's content; cur becomes the current layer (the last when the
    // step names none; a fresh empty layer when the step held none). False when the file
    // cannot be read whole: layers and cur stay as they were.
    bool Restore(int n, CLayerList& layers, CLayer*& cur) const;
    // One step back or forward; the counters move only when the restore succeeds.
    bool Undo(CLayerList& layers, CLayer*& cur);
    bool Redo(CLayerList& layers, CLayer*& cur);
    bool CanUndo() const { return m_step >= 2; }
    bool CanRedo() const { return m_step < m_max; }
    // Forgets every step (a document was opened or started): the file numbers start again.
    void Reset()
    {
        m_step = 0;
        m_max = 0;
    }

    int m_step = 0;
    int m_max = 0;

private:
    QString m_folder;
};
