#pragma once
// The particle dialog (template 152), item 0 of the Design tab's category "Other". The sprite
// picture (1072, chosen with 1074), the nine parameter combos 1023 .. 1031 (a typed value has
// no selection), the speed limits and decelerations 1078 .. 1086, the emission 1049, swing
// 1073, the template combo 1075 with its save button 1182, and a preview that runs the
// current parameters over a small picture. OK makes the frames
// (generators/effects/Particles.h) and closes the dialog.
#include "generators/effects/Particles.h"
#include "platform/ui/Dialog.h"

#include <QImage>
#include <QTimer>

#include <memory>

class QLabel;

class CDlgParticleSystem : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 152,
        IDC_SPRITE = 1072,
        IDC_BROWSE = 1074,
        IDC_COMBO_FIRST = 1023,  // .. 1031
        IDC_EDIT_FIRST = 1078,   // .. 1086
        IDC_SPEED = 1049,
        IDC_SWING = 1073,
        IDC_TEMPLATE = 1075,
        IDC_SAVE = 1182,
    };
    static constexpr const char* kTemplateFile = "ParticleTemplet.ini";
    // The preview's picture.
    static constexpr int kPreviewWidth = 160;
    static constexpr int kPreviewHeight = 120;

    explicit CDlgParticleSystem(QWidget* parent = nullptr);
    ~CDlgParticleSystem() override;

    bool OnInitDialog() override;
    // Runs the effect into the frames; refused with a message while the emission is out of
    // range or the picture cannot be read (ParticlePictureUnreadableText).
    void OnOK() override;
    static QString ParticlePictureUnreadableText(const QString& path);

    // The controls as a template holds them, and back.
    design::ParticleParams Params() const;
    void SetParams(const design::ParticleParams& p);
    // Template of the selection of 1075 (nothing for none or an empty name).
    void LoadTemplate();
    // Saves the controls under the text of 1075; a name that cannot be saved gets the
    // "Please input the model name." message and nothing is written.
    void SaveTemplate();
    // Picks the sprite picture.
    void OnBrowseImage();
    // The sprite path; shown in 1072 and used by the preview and the run.
    void SetImagePath(const QString& path);

    // The file the templates are read from and written to.
    static QString TemplatePath(bool forWriting);

    // The shipped "particle.bmp" (AppPaths::dataPath) until another is chosen.
    QString m_imagePath;
    int m_frameCount = 100;
    std::uint8_t m_direction = 0;

    // The preview: one simulation step per tick; restarted when a control changes.
    void RestartPreview();
    void PreviewTick();
    int PreviewFrame() const { return m_previewFrame; }
    const QImage& PreviewPicture() const { return m_previewPicture; }

private:
    void fillCombos();
    void refreshTemplateNames(int select);

    QImage m_sprite;
    QLabel* m_spriteLabel = nullptr;
    QLabel* m_preview = nullptr;
    QTimer m_previewTimer;
    std::unique_ptr<design::ParticleSim> m_previewSim;
    QImage m_previewPicture;
    int m_previewFrame = 0;
};
