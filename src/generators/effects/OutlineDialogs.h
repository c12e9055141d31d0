#pragma once
// The area-zoom dialog (template 230) and the line-type dialog (template 4008): the outline
// editor's canvas (OutlineEditor.h), their preset library with 48 x 48 thumbnails
// (OutlinePresets.h) and their controls; OK runs the effect (AreaZoom.h, LineType.h) through
// the generator protocol and closes the dialog.
//
// The canvas sits at a fixed place of the client area (kCanvasLeft, kCanvasTop), so that the
// client coordinates of stored outlines mean the same on every layout; its middle (213, 213)
// is the middle of the shape menu's circle (the box 153, 153, 120 x 120).
#include "generators/effects/AreaZoom.h"
#include "generators/effects/LineType.h"
#include "generators/effects/OutlineEditor.h"
#include "generators/effects/OutlinePresets.h"
#include "platform/ui/Dialog.h"

#include <QWidget>

class QComboBox;
class QListWidget;

// The thin widget over an OutlineEditor: paints its outline and feeds it the mouse.
class COutlineCanvas : public QWidget {
    Q_OBJECT
public:
    COutlineCanvas(outline::OutlineEditor& editor, bool centreCross, QWidget* parent);
    QSize sizeHint() const override;
    // Client coordinates of a canvas position and back.
    PointI ToClient(QPoint local) const;

signals:
    void titleChanged(const QString& title);
    // A click changed the outline (and perhaps the mode).
    void edited();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    outline::OutlineEditor& m_editor;
    bool m_cross;
};

// What both dialogs share: the editor, its canvas and the preset list.
class COutlineDialog : public gc::Dialog {
    Q_OBJECT
public:
    static constexpr int kCanvasLeft = 12;
    static constexpr int kCanvasTop = 12;
    static constexpr int kCanvasSize = 402;
    enum : int {
        IDC_CANVAS = 1246,
        IDC_MODE_NONE = 1163, // .. 1166 (1167: set centre, area zoom)
        IDC_COUNT = 1048,
        IDC_PRESETS = 1007,
        IDC_SAVE = 1182,
        IDC_DELETE = 1042,
        IDC_SHAPES = 1249,
    };

    outline::OutlineEditor& Editor() { return m_editor; }
    COutlineCanvas* Canvas() const { return m_canvas; }
    QListWidget* Presets() const { return m_list; }
    // The preset file's path (read and write).
    QString PresetPath() const;

    // Button 1182: the current outline appended as a record; "Save success!" or the reason.
    void SavePreset();
    // Button 1042: the selected items taken out of the file and the list.
    void DeletePreset();
    // A list item's record loaded (a missing or damaged record changes nothing).
    void LoadPreset(int item);
    // The thumbnails of every record.
    void LoadPresetThumbnails();
    // Edit 1048; none (after the message, the edit selected) when it holds no integer.
    std::optional<int> FrameCount();
    // Radios: the editor's mode.
    void OnSetMode(int mode);

protected:
    COutlineDialog(int templateId, int maxMode, bool centreCross, QWidget* parent);
    // The canvas (at its fixed place) with the mode radios beside it; the caller adds the rest
    // to `side`.
    QWidget* m_side = nullptr;

    virtual QString fileName() const = 0;
    virtual std::vector<outline::Outline> outlinesOf(const QByteArray& file, std::vector<presets::Span>* spans) const = 0;
    // The record of the current state; empty when nothing can be saved.
    virtual QByteArray currentRecord() = 0;
    // Takes record `index` of the file; false when it has none.
    virtual bool applyRecord(const QByteArray& file, int index) = 0;
    // Modes offered by the radios.
    void addModeRadios(int count);

    outline::OutlineEditor m_editor;
    COutlineCanvas* m_canvas = nullptr;
    QListWidget* m_list = nullptr;
};

class CDlgAeraLine : public COutlineDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 230;
    enum : int {
        IDC_CENTRE = 1167,
        IDC_MODE = 1259,
        IDC_THRESHOLD = 1023,
        IDC_ANCHOR = 1168, // .. 1176
    };
    enum : int { ID_CLEAR = 32904, ID_POLYGON = 32907, ID_STAR = 32905, ID_CIRCLE = 32914 };

    explicit CDlgAeraLine(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

    // The shape menu's commands (the polygon and the star ask for their counts first).
    void OnShapeCommand(int id);
    void MakePolygon(int count);
    void MakeStar(int count, int ratio);
    void MakeCircle();
    // The run's values from the controls; none (after the message) for a bad count.
    std::optional<areazoom::Params> Values();
    int Anchor() const;

protected:
    QString fileName() const override { return presets::AreaZoomFileName(); }
    std::vector<outline::Outline> outlinesOf(const QByteArray& file, std::vector<presets::Span>* spans) const override;
    QByteArray currentRecord() override;
    bool applyRecord(const QByteArray& file, int index) override;

private:
    void onShapeMenu();
    QComboBox* m_mode = nullptr;
    QComboBox* m_threshold = nullptr;
};

class CDlgLine : public COutlineDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 4008;
    enum : int { IDC_SWEEP = 1167 }; // .. 1172

    explicit CDlgLine(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    std::optional<linetype::Params> Values();
    int SweepMode() const;

protected:
    QString fileName() const override { return presets::CurveFileName(); }
    std::vector<outline::Outline> outlinesOf(const QByteArray& file, std::vector<presets::Span>* spans) const override;
    QByteArray currentRecord() override;
    bool applyRecord(const QByteArray& file, int index) override;
};
