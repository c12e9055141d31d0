#pragma once
// File > Export AVI: the save dialog, the codec choice and the export of frame set 0 with
// the frames per second of the frame bar, its progress in the status bar.
#include "frametools/media/AviWriter.h"
#include "platform/ui/Dialog.h"

class QListWidget;

namespace media {

// The codec choice: the uncompressed default and the encoders AvailableAviCodecs offers.
class CAviCodecDialog : public gc::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 4106, IDC_CODECS = 1001 };
    explicit CAviCodecDialog(QWidget* parent = nullptr);
    void OnOK() override;
    // After IDOK: the encoder name (empty: uncompressed).
    QString m_encoder;

private:
    QListWidget* m_list = nullptr;
};

// The chooser the export hands the writer: the dialog above.
CAviWriter::CodecChooser DialogCodecChooser(QWidget* parent);

// The command: asks for the target ("qxx.avi" proposed), writes and shows failures.
void OnExportAvi(QWidget* parent, int frameBarFps);

} // namespace media
