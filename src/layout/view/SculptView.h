#pragma once
// The layout view (view 148): the lamp grid of the installation, wired onto controller
// ports. Drawing, editing and the layout file come with the layout subsystem; this view
// holds the state the main window works with: the grid size, the option window, the pattern
// buffer, and the return to the frame view.
#include "platform/CommandRouter.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class CSculptOption;

class CSculptView : public QWidget, public gc::CommandTarget {
    Q_OBJECT
public:
    explicit CSculptView(QWidget* parent = nullptr);
    ~CSculptView() override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(gc::CmdUI& ui) override;

    // Replaces the layout with the one in the file. The layout reader is not there yet:
    // every load fails (false) and changes nothing.
    bool LoadLayout(const QString& path);

    // Command 32872: the selected frame set takes the layout path, the matrix size goes back
    // to the set's size, the option window goes, and the main window shows the frame view.
    void OnReturnToFrames();
    // Command 32772: centres the grid in the window.
    void OnCenter();

    // The pattern buffer: empties the lines (box and steps are kept).
    void ClearPattern();
    // Frees the lines and makes m_patternLineCount empty ones (none for a count below 1).
    std::vector<std::vector<std::uint32_t>>& AllocPatternLines();
    std::vector<std::uint16_t>& GetPatternSteps() { return m_patternSteps; }

    // Size of the layout grid.
    std::uint16_t m_gridCols = 0;
    std::uint16_t m_gridRows = 0;
    // The option window while the view is shown (owned by the docking bar), else null.
    CSculptOption* m_pOption = nullptr;

    // The pattern buffer: lines of cell codes, their count, the port step of each line and
    // the box (left column, top row, right, bottom; right and bottom exclusive).
    std::vector<std::vector<std::uint32_t>> m_patternLines;
    std::int16_t m_patternLineCount = 0;
    std::vector<std::uint16_t> m_patternSteps;
    std::array<int, 4> m_patternRect{};

protected:
    void paintEvent(QPaintEvent* e) override;
};
