/*
 * Gathers the open document into an ExportContent, asks for a target file and runs ExportPlayer on
 * it. OnExportPlayer drives the whole sequence and ends with one message, either the failure
 * reason or the path written.
 */
#include "canvas/export/PlayerExportCommand.h"

#include "canvas/EffectView.h"
#include "core/controls/DocFileDialog.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/ProgressSink.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace playerfile {

// The sets and layers are pointers to the global document, not copies, so the document must not
// change while the content is in use. Without a main view the cell factors stay 1; without an
// effect view the canvas size stays 0 and there is no music.
ExportContent CurrentContent()
{
    ExportContent c;
    c.sets = &g_frameManager;
    c.rows = std::uint16_t(theApp.m_rows);
    c.cols = std::uint16_t(theApp.m_cols);
    if (const CGlowcastView* view = theApp.m_pMainView) {
        c.cellMulX = view->m_cellMulX;
        c.cellMulY = view->m_cellMulY;
    }
    if (const CEffectView* effect = theApp.m_pEffectView) {
        c.canvasWidth = effect->m_canvasWidth;
        c.canvasHeight = effect->m_canvasHeight;
        c.musicPath = effect->m_musicPath;
    }
    c.layers = &g_layerList;
    return c;
}

// Only the last extension is dropped: "show.v2.abc" gives the base "show.v2". A document without a
// path yet gets "Effect".
QString ProposedPlayerName(const QString& documentPath)
{
    const QString base = QFileInfo(documentPath).completeBaseName();
    return (base.isEmpty() ? QStringLiteral("Effect") : base) + u'.' + QString::fromLatin1(kPlayerSuffix);
}

QString PlayerWrittenText(const QString& path)
{
    return QCoreApplication::translate("playerfile", "The player was written to \"%1\".")
        .arg(QDir::toNativeSeparators(path));
}

void OnExportPlayer(QWidget* parent, const QString& documentPath, const QString& templatePath)
{
    CDocFileDialog dlg(false, ProposedPlayerName(documentPath),
                       {QString::fromLatin1(kPlayerFilter), QStringLiteral("All files (*)")}, parent);
    dlg.m_defaultSuffix = QString::fromLatin1(kPlayerSuffix);
    dlg.m_askReplace = true;
    // Cancelling ends the command silently, before any content is gathered.
    if (dlg.DoModal() != gc::IDOK || dlg.m_path.isEmpty())
        return;
    const QString target = dlg.m_path;
    QString why;
    // An empty templatePath selects the template beside the program. The lambda passes on each
    // progress value, including the closing 0, which arrives before either message below is shown.
    const ExportResult r = ExportPlayer(templatePath.isEmpty() ? TemplatePath() : templatePath, target,
                                        CurrentContent(), [](int percent) { gc::reportProgress(percent); }, &why);
    if (r != ExportResult::Ok)
        gc::fileMessageBox(QStringLiteral("Write file fail!"), target, why, gc::MsgButtons::Ok, gc::MsgIcon::Warning,
                           parent);
    else
        gc::messageBox(PlayerWrittenText(target), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Information, parent);
}

} // namespace playerfile
