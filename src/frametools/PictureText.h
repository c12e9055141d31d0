#pragma once
// The picture and text panel (template 4006), the child panel of the Design tab's category
// "PictureAndText": a list of picture and text files, or one typed text made into the picture
// "Text.bmp" in the per-run temp folder, turned into frames of the current set by the
// category's two items (PictureSequence.h): item 0 a slide show / the text scrolling left or
// up, item 1 each page in and out / the text scrolling right or down.
//
// While a text picture is listed (m_textMode 0 horizontal, 1 vertical) the browse and make
// buttons, the transition combo and the N edit are disabled; deleting the last entry enables
// them again. Listed files are edited in the desktop's program (text files) or the paint
// program (pictures).
#include "core/controls/ColorPickerModel.h"
#include "core/controls/PanelDialog.h"
#include "core/model/LogFont.h"

#include <QStringList>
#include <cstdint>

class IColorCursor;
class IGeneratorHost;

class CPictureText : public CPanelDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 4006,
        IDC_DIRECTION = 1061,
        IDC_STEPS = 1048,
        IDC_TEXT = 1063,
        IDC_FONT = 1064,
        IDC_TRANSITION = 1067,
        IDC_BROWSE = 1068,
        IDC_FILES = 1204,
        IDC_DELETE = 1205,
        IDC_EDITFILE = 1206,
        IDC_MAKETEXT = 1207,
        IDC_ORIENTATION = 1209,
    };

    // Built as a child of the Design panel: the combos filled, transition "Random", no
    // recolouring, horizontal, N = the matrix width, the text-table prompt in the text edit.
    explicit CPictureText(QWidget* parent);
    ~CPictureText() override;

    // Button 1064: the font dialog with the explicit size and the colour.
    void OnFont();
    // Button 1068: adds files chosen in an open dialog (several at once).
    void OnBrowse();
    // The chosen paths appended to the list (what OnBrowse does after its dialog).
    void AddFiles(const QStringList& paths);
    // Button 1205: removes the selected entries.
    void OnDelete();
    // Button 1206: edits the first selected file; "No file can be edited!" for an empty list.
    void OnEditFile();
    // Button 1207: makes "Text.bmp" from the text edit in the orientation of combo 1209.
    void OnMakeTextPicture();
    // Items 0 and 1 of the category (in W/Y mode with the 5-channel frames of the same
    // passes); "No pictures and text files!" with an empty list; any other item nothing.
    // Returns the 24-bit frames made.
    int GenerateFrames(int item);

    // The filter of the open dialog: text files and every picture format this build reads.
    static QString FileFilter();
    // The path of the text picture in the per-run temp folder.
    static QString TextPicturePath();

    // The window side and the colour sequence of the runs (null: the frame view's and the
    // Color panel's); for tests.
    void SetHost(IGeneratorHost* host) { m_host = host; }
    void SetColors(IColorCursor* colors) { m_colors = colors; }

    QStringList m_files;
    COLORREF m_textColor = 255;
    LogFont m_font;
    std::uint32_t m_explicitSize = 0;
    std::int32_t m_textMode = -1;

private:
    void setFileControlsEnabled(bool on);
    void refreshList();
    IGeneratorHost* m_host = nullptr;
    IColorCursor* m_colors = nullptr;
};
