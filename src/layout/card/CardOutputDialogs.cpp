/*
 * Connects the card output to the editor's dialogs. OnOutputCard asks for a frame range, gathers
 * the geometry from the current view and frame set, and starts COutData::OutputToCard, which calls
 * back into CardOutputDialogs for its questions, progress and closing message. The longer texts
 * are built by free functions, apart from the boxes that show them. The volumes come from a
 * replaceable factory, with the system's own as the fallback.
 */
#include "layout/card/CardOutputDialogs.h"

#include "core/model/LangTexts.h"
#include "core/controls/DocFileDialog.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "frametools/DlgSelectFrame.h"
#include "layout/card/CardOutput.h"
#include "layout/file/PinSets.h"
#include "layout/view/SculptView.h"
#include "platform/ProgressSink.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/FileDialogs.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

namespace card {

QString WipeQuestion(const CardVolume& card, int entries)
{
    const QString name = card.label.isEmpty() ? QStringLiteral("(no label)") : card.label;
    return QStringLiteral("The memory card \"%1\" at %2 (%3, %4) holds %5 files or folders.\n\n"
                          "Delete everything on this card before the new files are copied?")
        .arg(name, card.root, card.device, QLocale::system().formattedDataSize(card.bytesTotal))
        .arg(entries);
}

QString NothingWrittenText()
{
    return QStringLiteral("No controller has ports in use: no frame data was written.");
}

QString FailuresText(const QStringList& failures)
{
    return QStringLiteral("The output is not complete:\n\n") + failures.join(u'\n');
}

CardOutputDialogs::CardOutputDialogs(QWidget* parent) : m_parent(parent) {}

CardOutputDialogs::~CardOutputDialogs()
{
    // 0 hides the progress display, so it disappears however the run ended, also when a writer
    // stopped halfway.
    gc::reportProgress(0);
}

std::optional<QString> CardOutputDialogs::savePath(const QString& proposedName)
{
    CDocFileDialog dlg(false, proposedName, {QStringLiteral("CtrlData file (*.dat)")}, m_parent);
    // The replace question is asked of the file that is written: a name typed without ".dat"
    // gets it first; one with another ending is written as ".dat" and asked about here.
    dlg.m_defaultSuffix = QStringLiteral("dat");
    dlg.m_askReplace = true;
    if (dlg.DoModal() != gc::IDOK || dlg.m_path.isEmpty())
        return std::nullopt;
    const QString written = DataPath(dlg.m_path);
    if (written != dlg.m_path && !CDocFileDialog::AskReplace(written, m_parent))
        return std::nullopt;
    // Returned as typed: RunCardOutput applies DataPath to it again and arrives at the same name,
    // so the file asked about is the file written.
    return dlg.m_path;
}

std::optional<QString> CardOutputDialogs::chooseCard(const std::vector<CardVolume>& cards)
{
    // cards.front() needs at least one card, which RunCardOutput makes sure of before it calls.
    // Any folder can be picked here; the caller checks that it is a card's root.
    const QString dir = gc::askExistingDirectory(
        m_parent, QStringLiteral("Choose the memory card (cancel: no card)"), cards.front().root);
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

bool CardOutputDialogs::confirmWipe(const CardVolume& card, int entries)
{
    return gc::messageBox(WipeQuestion(card, entries), {}, gc::MsgButtons::YesNo, gc::MsgIcon::Question, m_parent)
           == gc::IDYES;
}

void CardOutputDialogs::progress(int percent)
{
    gc::reportProgress(percent);
}

bool CardOutputDialogs::copyProgress(const QString& name, std::int64_t done, std::int64_t total)
{
    // Made at the first copy and used again for later files. The minimum duration of 500 ms keeps
    // short copies from flashing a dialog.
    if (!m_copy) {
        m_copy = std::make_unique<QProgressDialog>(m_parent);
        m_copy->setWindowModality(Qt::WindowModal);
        m_copy->setRange(0, 1000);
        m_copy->setMinimumDuration(500);
    }
    m_copy->setLabelText(QStringLiteral("Copying %1 to the memory card...").arg(name));
    // Progress goes in thousandths, because byte counts can exceed the dialog's int range. The
    // product is formed in 64 bits: 3,000,000,000 of 4,000,000,000 gives 750. An empty file counts
    // as full, which avoids a division by zero.
    m_copy->setValue(total > 0 ? int(done * 1000 / total) : 1000);
    // The copy runs on this thread, so events must be handled here for the bar to repaint and a
    // click on Cancel to arrive.
    QCoreApplication::processEvents();
    const bool go = !m_copy->wasCanceled();
    // reset hides the dialog and clears its cancelled state, so the next file starts afresh. The
    // answer has to be read before that.
    if (!go || done >= total)
        m_copy->reset();
    return go;
}

void CardOutputDialogs::nothingWritten()
{
    gc::messageBox(NothingWrittenText(), {}, gc::MsgButtons::Ok, gc::MsgIcon::Information, m_parent);
}

void CardOutputDialogs::finished(const QStringList& notes)
{
    const QString text =
        notes.isEmpty() ? g_langTexts.m_msgOutputDone : g_langTexts.m_msgOutputDone + QStringLiteral("\n\n") + notes.join(u'\n');
    gc::messageBox(text, {}, gc::MsgButtons::Ok, gc::MsgIcon::Information, m_parent);
}

void CardOutputDialogs::failed(const QStringList& failures)
{
    gc::messageBox(FailuresText(failures), {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, m_parent);
}

namespace {
CardVolumesFactory& volumesFactory()
{
    static CardVolumesFactory f;
    return f;
}
} // namespace

void SetCardVolumesFactory(CardVolumesFactory factory)
{
    // An empty factory brings the system's volumes back, since OnOutputCard tests it before the
    // call.
    volumesFactory() = std::move(factory);
}

void OnOutputCard(QWidget* parent)
{
    const int count = g_pFrames ? g_pFrames->size() : 0;
    CDlgSelectFrame range(parent);
    range.m_from = 1;
    range.m_to = count;
    if (range.DoModal() != gc::IDOK)
        return;

    const CSculptView* view = theApp.m_pSculptView;
    const int set = g_frameManager.GetSelected();
    // A view onto the array inside the sculpt view, not a copy, so it is valid only while that
    // view and its array stay as they are.
    const std::span<const std::int16_t> rowLamps =
        view ? std::span<const std::int16_t>(view->m_sphereRowLeds) : std::span<const std::int16_t>();
    // The row lamps shape the sphere only when m_sphere is 1; geo.rowLamps below receives them in
    // either case.
    const SphereColumns sphere = SphereColumnsOf(theApp.m_sphere == 1 ? rowLamps : std::span<const std::int16_t>(),
                                                 view ? view->m_gridCols : 0);
    CardGeometry geo;
    geo.frameCols = g_frameManager.Width(set);
    geo.frameRows = g_frameManager.Height(set);
    // Without a view the grid is 0 by 0, and RunCardOutput then ends with nothingWritten() before
    // any save dialog opens.
    geo.gridCols = view ? view->m_gridCols : 0;
    geo.gridRows = view ? view->m_gridRows : 0;
    geo.sphere = theApp.m_sphere == 1;
    geo.rings = sphere.rings;
    geo.pinSets = &g_pinSets;
    geo.rowLamps = rowLamps;

    CardOutputDialogs ui(parent);
    const std::unique_ptr<CardVolumes> volumes = volumesFactory() ? volumesFactory()() : SystemCardVolumes();
    // The dialog counts from 1 with both ends included, the output from 0 with the end left out,
    // so only the start is shifted: 3 to 7 becomes first 2 and last 7, five frames.
    COutData(geo).OutputToCard(range.m_from - 1, range.m_to, ui, *volumes);
}

} // namespace card
