#pragma once
// File > Import Material: an open-file dialog with a preview area and the fields of the
// selected material (frame count, count to import, width, height, first frame of an AVI, a
// scale box). Selecting a file previews it: videos play through FFmpeg, a ".vid" document's
// frames follow each other every 50 ms, a Flash movie shows its first picture when a
// renderer is installed (else its header's size and count). Confirming closes the dialog and
// the import runs with the values of the fields.
#include "frametools/media/FlashImport.h"
#include "frametools/media/MaterialImport.h"
#include "platform/ui/Dialog.h"

#include <QImage>
#include <QString>
#include <QTimer>

#include <memory>

class QFileDialog;
class QLabel;

namespace media {

// What the confirmed dialog asks for.
struct ImportRequest {
    QString path;
    int frames = 0; // field 1048
    int count = 0;  // field 1254
    int width = 0;
    int height = 0;
    int first = 1;
    bool scale = true;
};

class CImportFile : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 236,
        IDC_FILENAME = 1152,
        IDC_PREVIEW = 1253,
        IDC_SCALE = 1164,
        IDC_FRAMES = 1048,
        IDC_COUNT = 1254,
        IDC_WIDTH = 1250,
        IDC_HEIGHT = 1251,
        IDC_FIRST = 1284,
        IDC_FIRST_LABEL = 1285,
        IDC_FIRST_NOTE = 1286,
    };
    // The filter of the material import, as description and pattern.
    static const char* const kFilter;
    // The video files (Flash movies included) that the import and the capture's Play File
    // read, as one file-dialog pattern list ("*.swf *.avi ...").
    static QString VideoPatterns();

    CImportFile(const QString& initialFile, QWidget* parent = nullptr);
    ~CImportFile() override;

    bool OnInitDialog() override;
    void OnOK() override;

    // Ends the preview and fills the fields for the file (the selection change).
    void PreviewSelection(const QString& path);
    // Confirming a file that gives nothing to import (no frame found) says why, naming the
    // file, and the dialog stays open for another choice.
    // The picture the preview shows now (null when none).
    QImage PreviewImage() const { return m_previewImage; }
    bool PreviewPlaying() const { return m_timer.isActive(); }

    // After IDOK.
    ImportRequest m_request;

private:
    void stopPreview();
    void previewIfNew(const QString& path);
    void showItem(int id, bool on);
    void onTimer();
    void showPicture(const QImage& img);

    QFileDialog* m_browser = nullptr;
    QLabel* m_preview = nullptr;
    QString m_initialFile;
    QString m_previewPath;
    // Why the file previewed gives nothing to import (message and reason; empty when it does).
    QString m_previewError;
    QString m_previewReason;
    QTimer m_timer;
    QImage m_previewImage;
    // The preview's sources.
    std::unique_ptr<MovieImage> m_movie;
    double m_movieTime = 0;
    std::vector<std::unique_ptr<CFrameData>> m_docFrames;
    int m_docIndex = 0;
};

// Runs the import of a confirmed request into the current set (progress in the status bar,
// cancel through a progress dialog); shows its messages. The number of frames made.
int RunMaterialImport(const ImportRequest& request, QWidget* parent);
// The main frame's command: the dialog, then the import.
void OnImportMaterial(QWidget* parent);

} // namespace media
