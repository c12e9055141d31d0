/*
 * Runs the AVI export from the user's side: it asks for the target, lets the writer call back for
 * the codec, and reports a failure. The codec dialog opens in the middle of ExportFirstSetToAvi(),
 * through the function DialogCodecChooser() returns, before the file is created.
 */
#include "frametools/media/AviExportDialog.h"

#include "core/controls/DocFileDialog.h"
#include "platform/ProgressSink.h"
#include "platform/ui/MessageService.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace media {

CAviCodecDialog::CAviCodecDialog(QWidget* parent) : gc::Dialog(IDD, parent)
{
    setWindowTitle(tr("Video Compression"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Compressor:"), this));
    m_list = new QListWidget(this);
    for (const AviCodec& c : AvailableAviCodecs()) {
        auto* it = new QListWidgetItem(c.label, m_list);
        // The row shows the label, while the encoder name travels along as data for OnOK().
        it->setData(Qt::UserRole, c.encoder);
    }
    // Preselects the uncompressed entry, so OK works without a click.
    m_list->setCurrentRow(0);
    setItem(IDC_CODECS, m_list);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { pressOk(); });
    layout->addWidget(m_list);
    layout->addWidget(makeOkCancelRow());
}

void CAviCodecDialog::OnOK()
{
    const QListWidgetItem* it = m_list->currentItem();
    m_encoder = it ? it->data(Qt::UserRole).toString() : QString();
    EndDialog(gc::IDOK);
}

CAviWriter::CodecChooser DialogCodecChooser(QWidget* parent)
{
    // Keeps the bare parent pointer, so the parent must outlive the function. A null result means
    // cancelled, which is different from an empty encoder name.
    return [parent]() -> std::optional<QString> {
        CAviCodecDialog dlg(parent);
        if (dlg.DoModal() != gc::IDOK)
            return std::nullopt;
        return dlg.m_encoder;
    };
}

void OnExportAvi(QWidget* parent, int frameBarFps)
{
    const QString path = CDocFileDialog::AskPath(
        false, QStringLiteral("qxx.avi"), {QStringLiteral("avi files (*.avi)"), QStringLiteral("all files (*)")},
        QStringLiteral("avi"), parent);
    if (path.isEmpty())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const AviExportResult r =
        ExportFirstSetToAvi(path, frameBarFps, DialogCodecChooser(parent), [](int pc) { gc::reportProgress(pc); });
    // Undoes the override before the message box, which would otherwise show the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    // A cancelled codec choice has a status of its own and ends silently.
    if (r.status == AviExportResult::Failed)
        gc::messageBox(r.errorText, {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, parent);
}

} // namespace media
