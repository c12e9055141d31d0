#pragma once
// The Design panel of the side panel (dialog 4004): the library of generated animations.
// Combo 1023 chooses one of 13 categories, list 1007 shows its items; a click on an item
// (or a digit key of the frame view) runs the category's generator, which writes new frames
// after the current frame of the current set, or overwrites the frames that follow it, inside
// the frame view's selection while its block mode is on. The shared controls: count N (1048,
// label 1069), step (1196), wrap (1195) and direction (1061), enabled per category. A
// category whose generator is not part of the build (design::CategoryInfo::built) cannot be
// chosen in the combo; its items are listed greyed and do nothing.
//
// The generators and the dispatch live apart from the panel (Generators.h); the panel reads
// its controls, builds the run's window side (undo, frame bar, repaint, wait cursor) and
// hands over.
#include "core/controls/PanelDialog.h"
#include "generators/Generators.h"

#include <QIcon>
#include <cstdint>

class QComboBox;
class QListWidget;
class QVBoxLayout;
class CToyBrick;
class CDlgVShape;
class CPictureText;

class CDlgDesign : public CPanelDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 4004;
    static constexpr int IDC_COUNT = 1048;
    static constexpr int IDC_COUNT_LABEL = 1069;
    static constexpr int IDC_ITEMS = 1007;
    static constexpr int IDC_CATEGORY = 1023;
    static constexpr int IDC_DIRECTION = 1061;
    static constexpr int IDC_WRAP = 1195;
    static constexpr int IDC_STEP = 1196;

    // Builds the panel as a child of parent (the side panel's tab control), initialises it
    // (category 0, N = 100, step 1, wrap off, direction "Not") and shows it.
    explicit CDlgDesign(QWidget* parent);
    ~CDlgDesign() override;

    // Combo 1023 changed (or was chosen again): enabling, labels and the item list.
    void OnSelChangeCategory();
    // Runs item `item` of the category shown in combo 1023, with the 5-channel twin in W/Y
    // mode; a negative item (no selection) does nothing. The frame view's digit keys ("1".."9"
    // items 0..8, "0" item 9; not the keypad) come here through its host; the list selection
    // does not change.
    void OnClickItem(int item);

    // The generators of the categories built so far (item: above the last item nothing).
    void GenMoving(std::int8_t item);
    void GenSymmetry(std::int8_t item);
    void GenInterleaving(std::int8_t item);
    void GenInterleavingWY(std::int8_t item);
    void GenDiffusing(std::int8_t item);
    void GenRotation(std::int8_t item);
    void GenGradual(std::int8_t item);
    void GenDropping(std::int8_t item);
    void GenToyBricks(std::int8_t item);
    void GenSoundWave(std::int8_t item);
    void GenJalousie(std::int8_t item);
    // Runs item `item` of a category with the given controls (the V-shape panel's Generate).
    int RunItemWith(int category, int item, DesignControls controls);
    // Category 12: the particle, area-zoom, line-type and random-block dialogs.
    void OnOtherItem(std::int8_t item);
    // Category 7: the picture and text panel's frames (with their 5-channel frames in W/Y
    // mode, made in the same passes).
    void GenPictureText(std::int8_t item);

    // The shared controls as the generators read them.
    DesignControls Controls() const;
    // The category shown (-1 before the first selection).
    std::int8_t m_category = -1;
    // The child panels of categories 8 and 11, made on their first selection (owned as
    // child widgets), else null.
    CToyBrick* m_pToyBrick = nullptr;
    CDlgVShape* m_pVShape = nullptr;
    // The child panel of category 7, made on its first selection (owned as a child widget).
    CPictureText* m_pPictureText = nullptr;

    // The item icons of a category (the panel's strip of 16 x 16 pictures).
    static QIcon ItemIcon(int category, int item);

private:
    void setControls(const DesignControls& c);
    int runItem(int category, int item);
    QComboBox* m_categoryCombo = nullptr;
    QListWidget* m_items = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

// The Design panel while the main window has it, else null (not owned).
extern CDlgDesign* g_pDlgDesign;
