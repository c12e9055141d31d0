#include "canvas/export/PlayerExportCommand.h"

#include "canvas/EffectView.h"
#include "core/controls/DocFileDialog.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "platform/ProgressSink.h"
#include "platform/ui/MessageService.h"

#include <QFileInfo>

namespace playerfile {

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

void OnExportPlayer(QWidget* parent, const QString& templatePath)
{
    const QString target =
        CDocFileDialog::AskPath(false, QString(), {QStringLiteral("Player (*.exe)"), QStringLiteral("All files (*)")},
                                QString(), parent);
    if (target.isEmpty())
        return;
    if (QFileInfo::exists(target) &&
        gc::messageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(target).fileName()),
                       QString(), gc::MsgButtons::YesNo, gc::MsgIcon::Warning, parent) != gc::IDYES)
        return;
    QString why;
    const ExportResult r = ExportPlayer(templatePath.isEmpty() ? TemplatePath() : templatePath, target,
                                        CurrentContent(), [](int percent) { gc::reportProgress(percent); }, &why);
    if (r != ExportResult::Ok)
        gc::fileMessageBox(QStringLiteral("Write file fail!"), target, why, gc::MsgButtons::Ok, gc::MsgIcon::Warning,
                           parent);
}

} // namespace playerfile
