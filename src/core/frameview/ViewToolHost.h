#pragma once
// The window side of the frame tools' runs: the frame view's selection (in block mode), its
// undo history, the frame bar's frame number, the frame count, the repaint and the wait
// cursor, all through CGlowcastApp::m_pMainView; without a frame view each does nothing.
// The Design panel's generators use it too.
#include "core/model/GeneratorProtocol.h"

class ViewToolHost : public IGeneratorHost {
public:
    std::optional<CellRect> Selection() const override;
    bool SaveUndo(std::uint8_t kind, int start, int count) override;
    void AmendUndo(int made) override;
    void SetFrameNumber(int oneBased) override;
    void FramesChanged() override;
    void InvalidateView(bool erase) override;
    void BeginWait() override;
    void EndWait() override;
    bool PushUndo(std::unique_ptr<FrameUndoStep> step) override;
    // The status bar's message pane.
    void NothingMade(const QString& why) override;
};

// The Color panel's sequence (the installed one); its strip shows the read position moved.
class ColorPanelCursor final : public InstalledColorCursor {
public:
    void SetReadPos(int pos) override;
};
