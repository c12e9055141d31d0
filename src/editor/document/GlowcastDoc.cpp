#include "editor/document/GlowcastDoc.h"

#include "canvas/DlgDrawTool.h"
#include "canvas/EffectView.h"
#include "canvas/shapes/Layer.h"
#include "core/model/CtrlData.h"
#include "core/model/DocumentFile.h"
#include "core/model/FrameManager.h"
#include "core/model/FrameModelUi.h"
#include "core/model/GlowcastApp.h"
#include "core/model/CommandIds.h"
#include "core/controls/DocFileDialog.h"
#include "canvas/shapes/DocumentLayers.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/LangTexts.h"
#include "editor/mainframe/MainFrame.h"
#include "core/model/PackedDocument.h"
#include "editor/document/RecentFileList.h"
#include "core/controls/SetSize.h"
#include "layout/file/LayoutFile.h"
#include "layout/file/LayoutMessages.h"
#include "layout/view/SculptView.h"
#include "platform/ByteStream.h"
#include "platform/ui/MessageService.h"
#include "platform/ProgressSink.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

IDocumentLayout& defaultLayout()
{
    static IDocumentLayout layout;
    return layout;
}

constexpr char kPackedName[] = "GlowcastDoc-packed.rar";

// Only the exact lower-case extensions name a layout file: a ".scu", or a controller's ".cfg",
// which carries the whole layout too.
const QStringList kLayoutEndings{QStringLiteral(".scu"), QStringLiteral(".cfg")};

bool isLayoutPath(const QString& path)
{
    for (const QString& ending : kLayoutEndings)
        if (path.endsWith(ending, Qt::CaseSensitive))
            return true;
    return false;
}

enum class MusicRead { Read, Unreadable, TooLarge };

// The bytes of the effect window's music file into out (empty for no path). Unreadable when
// the file does not open or reads short, TooLarge at 4 GiB or more (no document holds it).
MusicRead readMusic(const QString& path, QByteArray& out)
{
    out.clear();
    if (path.isEmpty())
        return MusicRead::Read;
    QFile f;
    if (!gc::openRegularFile(f, path))
        return MusicRead::Unreadable;
    if (f.size() > qint64(0xFFFFFFFFll))
        return MusicRead::TooLarge;
    out = f.readAll();
    if (out.size() == f.size())
        return MusicRead::Read;
    out.clear();
    return MusicRead::Unreadable;
}

// A frame set could not be made.
void showMemoryShort()
{
    gc::messageBox(g_langTexts.m_msgMemoryFull, QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning,
                   theApp.m_pMainFrame);
}

// Appends a set of w x h to the document and selects it (which sets the matrix size). A set
// that cannot be made leaves the sets and the matrix as they were and, when a slot was free,
// gives the memory message.
bool addFrameSet(int w, int h)
{
    if (g_frameManager.Add(w, h))
        return true;
    if (g_frameManager.GetCount() < CFrameManager::kMaxSets)
        showMemoryShort();
    return false;
}

void postFitFrameView()
{
    QPointer<CGlowcastView> view = theApp.m_pMainView;
    if (!view)
        return;
    QMetaObject::invokeMethod(
        view,
        [view] {
            if (view)
                view->OnFitWindow();
        },
        Qt::QueuedConnection);
    view->update();
}

} // namespace

// ---------------------------------------------------------------- the layout view's side

bool IDocumentLayout::Exists() const { return theApp.m_pSculptView != nullptr; }

int IDocumentLayout::GridCols() const { return theApp.m_pSculptView ? theApp.m_pSculptView->m_gridCols : 0; }

int IDocumentLayout::GridRows() const { return theApp.m_pSculptView ? theApp.m_pSculptView->m_gridRows : 0; }

bool IDocumentLayout::LoadLayout(const QString& path)
{
    if (!theApp.m_pSculptView) {
        gc::fileMessageBox(CGlowcastDoc::OpenFailedText(), path, QObject::tr("The layout view is not there to take it."),
                           gc::MsgButtons::Ok, gc::MsgIcon::Warning, theApp.m_pMainFrame);
        return false;
    }
    return theApp.m_pSculptView->LoadLayout(path, true);
}

void IDocumentLayout::NewLayout(int cols, int rows)
{
    if (theApp.m_pSculptView)
        theApp.m_pSculptView->NewLayout(static_cast<std::uint16_t>(cols), static_cast<std::uint16_t>(rows));
}

bool IDocumentLayout::SaveModified()
{
    return !theApp.m_pSculptView || theApp.m_pSculptView->SaveModifiedLayout();
}

void IDocumentLayout::FollowSelectedSet()
{
    if (theApp.m_pMainFrame)
        theApp.m_pMainFrame->BringSetLayout();
}

// ---------------------------------------------------------------- CGlowcastDoc

CGlowcastDoc::CGlowcastDoc() = default;

CGlowcastDoc::~CGlowcastDoc() = default;

void CGlowcastDoc::SetLayout(IDocumentLayout* layout) { m_layout = layout; }

IDocumentLayout& CGlowcastDoc::Layout() const { return m_layout ? *m_layout : defaultLayout(); }

QString CGlowcastDoc::SaveFailedText() { return QStringLiteral("Save file fail!"); }

QString CGlowcastDoc::OpenFailedText() { return QStringLiteral("Open file fail!"); }

QString CGlowcastDoc::LayersNotLoadedText()
{
    return QStringLiteral("The canvas layers of this document could not be loaded; its frame sets and music "
                          "were opened.");
}

QString CGlowcastDoc::MusicNotExtractedText()
{
    return QStringLiteral("The music of this document could not be written to the temporary folder, so it "
                          "cannot be played in this session. It stays with the document and is saved with it.");
}

QString CGlowcastDoc::MusicUnreadableText(const QString& path)
{
    return QStringLiteral("The music file \"%1\" cannot be read. Save the document without music?")
        .arg(QDir::toNativeSeparators(path));
}

QString CGlowcastDoc::GetTitle() const
{
    return m_pathName.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(m_pathName).fileName();
}

void CGlowcastDoc::SetPathName(const QString& path, bool addToRecentFiles)
{
    m_pathName = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (addToRecentFiles && !m_pathName.isEmpty())
        AppRecentFiles().Add(m_pathName);
}

QString CGlowcastDoc::PromptFileName(bool save, const QString& proposed) const
{
    QStringList filters{QObject::tr("Effect documents (*.vid)")};
    if (!save)
        filters << QObject::tr("Layout files (*.scu *.cfg)");
    filters << QObject::tr("All files (*)");
    CDocFileDialog dlg(!save, proposed, filters, theApp.m_pMainFrame);
    if (save) {
        // The name the document is written under is the one the question about replacing a
        // file asks of; a name that opens as a layout would leave the saved work unreachable.
        dlg.m_defaultSuffix = QStringLiteral("vid");
        dlg.m_askReplace = true;
        dlg.m_refusedEndings = kLayoutEndings;
        dlg.m_refusedText = QObject::tr("A document saved under this name would open as a layout; "
                                        "choose a name that does not end in .scu or .cfg.");
    }
    return dlg.DoModal() == gc::IDOK ? dlg.m_path : QString();
}

// ---------------------------------------------------------------- commands

bool CGlowcastDoc::OnCommand(int id)
{
    switch (id) {
    case cmd::FileNew:
        OnFileNew();
        return true;
    case cmd::FileOpen:
        OnFileOpen();
        return true;
    case cmd::FileSave:
        OnFileSave();
        return true;
    case cmd::FileSaveAs:
        OnFileSaveAs();
        return true;
    case ID_FRAMESET_NEW:
        OnNewFrameSet();
        return true;
    case ID_FRAMESET_DELETE:
        OnDeleteFrameSet();
        return true;
    default:
        break;
    }
    if (id >= ID_FILE_MRU_FIRST && id < ID_FILE_MRU_FIRST + kRecentFileCount) {
        OnOpenRecentFile(id - ID_FILE_MRU_FIRST);
        return true;
    }
    return false;
}

bool CGlowcastDoc::OnUpdateCommand(gc::CmdUI& ui)
{
    const int id = ui.id();
    switch (id) {
    case cmd::FileNew:
    case cmd::FileOpen:
    case cmd::FileSave:
    case cmd::FileSaveAs:
        ui.Enable(true);
        return true;
    case ID_FRAMESET_NEW:
        ui.Enable(g_frameManager.GetCount() < CFrameManager::kMaxSets);
        return true;
    case ID_FRAMESET_DELETE:
        ui.Enable(g_frameManager.GetCount() >= 2);
        return true;
    default:
        break;
    }
    if (id >= ID_FILE_MRU_FIRST && id < ID_FILE_MRU_FIRST + kRecentFileCount) {
        const int index = id - ID_FILE_MRU_FIRST;
        const QStringList& files = AppRecentFiles().Files();
        if (index < files.size()) {
            ui.Enable(true);
            ui.SetText(QStringLiteral("&%1 %2").arg(index + 1).arg(QDir::toNativeSeparators(files[index])));
        } else {
            ui.Enable(false);
            if (index == 0)
                ui.SetText(QObject::tr("Recent File"));
        }
        return true;
    }
    return false;
}

void CGlowcastDoc::OnFileNew()
{
    if (!SaveModified())
        return;
    OnNewDocument();
}

void CGlowcastDoc::OnFileOpen()
{
    const QString path = PromptFileName(false, m_pathName.isEmpty() ? QString() : QFileInfo(m_pathName).path());
    if (path.isEmpty())
        return;
    OpenDocumentFile(path);
}

bool CGlowcastDoc::OnFileSave() { return DoSave(m_pathName); }

bool CGlowcastDoc::OnFileSaveAs() { return DoSave(QString()); }

bool CGlowcastDoc::OnOpenRecentFile(int index)
{
    const QStringList files = AppRecentFiles().Files();
    if (index < 0 || index >= files.size())
        return false;
    if (!SaveModified())
        return false;
    const QString path = files[index];
    if (OpenWithoutQuestion(path))
        return true;
    if (!m_openCancelled)
        AppRecentFiles().Remove(path);
    return false;
}

bool CGlowcastDoc::SaveModified()
{
    if (!m_modified)
        return true;
    const int answer = gc::messageBox(QObject::tr("Save changes to %1?").arg(GetTitle()), QString(),
                                      gc::MsgButtons::YesNoCancel, gc::MsgIcon::Warning, theApp.m_pMainFrame);
    if (answer == gc::IDNO)
        return true;
    if (answer != gc::IDYES)
        return false;
    return OnFileSave();
}

bool CGlowcastDoc::OpenDocumentFile(const QString& path)
{
    if (path.isEmpty() || !SaveModified())
        return false;
    return OpenWithoutQuestion(path);
}

bool CGlowcastDoc::OpenWithoutQuestion(const QString& path)
{
    // An untitled document nobody changed (the one the program starts with) has nothing to
    // lose: the set a layout file adds to it is no change of the user's.
    const bool fresh = m_pathName.isEmpty() && !m_modified;
    if (!OnOpenDocument(path))
        return false;
    if (isLayoutPath(path)) {
        // The layout is no document: Save must never write a document over it.
        AppRecentFiles().Add(QFileInfo(path).absoluteFilePath());
        m_modified = !fresh;
    } else {
        SetPathName(path, true);
        m_modified = false;
        Layout().FollowSelectedSet();
    }
    return true;
}

bool CGlowcastDoc::DoSave(const QString& path)
{
    QString target = path;
    if (target.isEmpty()) {
        const QString proposed = m_pathName.isEmpty() ? GetTitle() + QStringLiteral(".vid") : m_pathName;
        target = PromptFileName(true, proposed);
        if (target.isEmpty())
            return false;
        if (QFileInfo(target).suffix().isEmpty())
            target += QStringLiteral(".vid");
    }
    if (!OnSaveDocument(target))
        return false;
    SetPathName(target, true);
    return true;
}

// ---------------------------------------------------------------- new document and sets

void CGlowcastDoc::OnFirstDocument()
{
    const DocumentLoadScope loading;
    if (g_frameManager.GetCount() == 0 && !g_frameManager.Add(theApp.m_cols, theApp.m_rows))
        g_frameManager.Add(64, 64);
    m_pathName.clear();
    m_modified = false;
}

bool CGlowcastDoc::OnNewDocument()
{
    const DocumentLoadScope loading;
    if (g_frameManager.GetCount() == 0) {
        OnFirstDocument();
        return true;
    }
    IDocumentLayout& layout = Layout();
    CSetSize dlg(theApp.m_pMainFrame);
    if (layout.Exists() && layout.GridCols() != 0 && layout.GridRows() != 0) {
        dlg.m_width = layout.GridCols();
        dlg.m_height = layout.GridRows();
    } else {
        dlg.m_width = theApp.m_cols;
        dlg.m_height = theApp.m_rows;
    }
    if (dlg.DoModal() != gc::IDOK)
        return true;
    const int w = dlg.m_width, h = dlg.m_height;
    const bool newLayout = layout.Exists() && !g_ctrlData.empty() && g_ctrlData.front()->m_portCount == 0 &&
                           (layout.GridCols() != w || layout.GridRows() != h);
    // A layout grid past the layout's limits could never be opened again once saved.
    if (newLayout && !layout::GridSizeFits(w, h)) {
        gc::messageBox(GridTooLargeText(w, h), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, theApp.m_pMainFrame);
        return true;
    }
    // A modified layout that the new one would replace is asked about first; Cancel keeps
    // everything as it was.
    if (newLayout && !layout.SaveModified())
        return true;
    // The new set is made beside the open document, which goes only once the set exists.
    CFrameManager staged(CFrameManager::Use::Staging);
    if (!staged.Add(w, h)) {
        showMemoryShort();
        return false;
    }
    if (theApp.m_pMainView)
        theApp.m_pMainView->ClearUndo();
    g_frameManager.Adopt(staged);
    ResetCanvas();
    if (newLayout)
        layout.NewLayout(w, h);
    m_pathName.clear();
    m_modified = false;
    return true;
}

void CGlowcastDoc::DropMusic()
{
    if (CEffectView* effect = theApp.m_pEffectView) {
        effect->OnStop();
        effect->m_musicPath.clear();
        effect->m_musicHeld = false;
    }
    if (!m_extractedMusic.isEmpty())
        QFile::remove(m_extractedMusic);
    m_extractedMusic.clear();
    m_heldMusic.clear();
}

void CGlowcastDoc::ResetCanvas()
{
    DropMusic();
    CEffectView* effect = theApp.m_pEffectView;
    if (effect) {
        if (effect->InMapGrid())
            effect->OnMapGrid();
        effect->m_selection.clear();
        effect->m_pCurLayer = nullptr;
    }
    g_layerList.clear();
    // Once the effect window has been shown it keeps its canvas size and gets its first layer
    // again, as on its first showing.
    if (g_pDlgDrawTool)
        EnsureFirstLayer();
    if (effect) {
        effect->m_pCurLayer = g_layerList.empty() ? nullptr : g_layerList.back().get();
        effect->ResetUndo();
        effect->CanvasChanged();
    }
}

void CGlowcastDoc::OnNewFrameSet()
{
    CSetSize dlg(theApp.m_pMainFrame);
    dlg.m_width = theApp.m_cols;
    dlg.m_height = theApp.m_rows;
    if (dlg.DoModal() != gc::IDOK)
        return;
    if (addFrameSet(dlg.m_width, dlg.m_height))
        m_modified = true;
}

void CGlowcastDoc::OnDeleteFrameSet()
{
    const int before = g_frameManager.GetCount();
    g_frameManager.Delete(g_frameManager.GetSelected());
    if (g_frameManager.GetCount() != before)
        m_modified = true;
}

// ---------------------------------------------------------------- saving

bool CGlowcastDoc::OnSaveDocument(const QString& path)
{
    const CDocumentLayers layers(&g_layerList);
    vid::DocumentWriteState state;
    if (const CGlowcastView* view = theApp.m_pMainView) {
        state.cellMulX = view->m_cellMulX;
        state.cellMulY = view->m_cellMulY;
    }
    bool ok = true;
    QString why;
    if (const CEffectView* effect = theApp.m_pEffectView) {
        state.canvasWidth = static_cast<std::uint16_t>(effect->m_canvasWidth);
        state.canvasHeight = static_cast<std::uint16_t>(effect->m_canvasHeight);
        switch (readMusic(effect->m_musicPath, state.music)) {
        case MusicRead::Read:
            if (effect->m_musicPath.isEmpty() && effect->m_musicHeld)
                state.music = m_heldMusic;
            break;
        case MusicRead::Unreadable:
            // Never saved as "no music" behind the user's back.
            if (gc::messageBox(MusicUnreadableText(effect->m_musicPath), QString(), gc::MsgButtons::YesNo,
                               gc::MsgIcon::Warning, theApp.m_pMainFrame) != gc::IDYES)
                return false;
            break;
        case MusicRead::TooLarge:
            ok = false;
            why = QObject::tr("The music file %1 is larger than a document can hold (4 GB).")
                      .arg(QDir::toNativeSeparators(effect->m_musicPath));
            break;
        }
    }
    state.layers = &layers;

    bool saved = false;
    if (ok && theApp.m_compress && !theApp.m_tempDir.isEmpty()) {
        // Packed: the working copy, packed into a fresh archive in the temp folder, which then
        // replaces the destination. A packer that is missing or fails leaves the plain save.
        const QString program = packdoc::ArchiverProgram();
        if (!program.isEmpty()) {
            const QString work = theApp.m_tempDir + QLatin1String(vid::kWorkingName);
            const QString archive = theApp.m_tempDir + QLatin1String(kPackedName);
            if (vid::SaveDocumentFile(work, g_frameManager, state) &&
                packdoc::PackWithArchiver(program, work, archive, theApp.m_tempDir)) {
                ok = packdoc::CopyFileAtomic(archive, path, &why);
                saved = true;
                QFile::remove(archive);
            }
        }
    }
    if (ok && !saved)
        ok = vid::SaveDocumentFile(path, g_frameManager, state, &why);
    gc::reportProgress(0);
    if (!ok) {
        gc::fileMessageBox(SaveFailedText(), path, why, gc::MsgButtons::Ok, gc::MsgIcon::Warning, theApp.m_pMainFrame);
        return false;
    }
    m_modified = false;
    return true;
}

// ---------------------------------------------------------------- opening

bool CGlowcastDoc::OpenLayoutFile(const QString& path)
{
    IDocumentLayout& layout = Layout();
    if (!layout.SaveModified()) {
        m_openCancelled = true;
        return false;
    }
    // The layout side tells the user why it could not load the file.
    if (!layout.LoadLayout(path))
        return false;
    layout::RememberLayoutPath(path);
    // A set of the layout's grid (of the matrix without one).
    const bool grid = layout.GridRows() > 0 && layout.GridCols() > 0;
    addFrameSet(grid ? layout.GridCols() : theApp.m_cols, grid ? layout.GridRows() : theApp.m_rows);
    return true;
}

QString CGlowcastDoc::NextMusicPath()
{
    if (theApp.m_tempDir.isEmpty())
        return QString();
    const int n = m_musicSerial++;
    return theApp.m_tempDir +
           (n == 0 ? QStringLiteral("EffectMusic.mp3") : QStringLiteral("EffectMusic-%1.mp3").arg(n));
}

bool CGlowcastDoc::OnOpenDocument(const QString& path)
{
    const DocumentLoadScope loading;
    auto openFailed = [&path](const QString& why) {
        gc::reportProgress(0);
        gc::fileMessageBox(OpenFailedText(), path, why, gc::MsgButtons::Ok, gc::MsgIcon::Warning, theApp.m_pMainFrame);
        return false;
    };
    auto unsupported = [&path] {
        gc::reportProgress(0);
        gc::fileMessageBox(g_langTexts.m_msgUnsupportedFile, path, {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning,
                           theApp.m_pMainFrame);
        return false;
    };

    m_openCancelled = false;
    if (isLayoutPath(path))
        return OpenLayoutFile(path);

    // Regular files only: a pipe would hold the editor until something writes to it, and a
    // device never ends.
    QFile file;
    if (!gc::openRegularFile(file, path, QIODevice::Unbuffered))
        return openFailed(gc::readFailureReason(path));
    char head[vid::kHeaderBytes];
    qint64 got = file.read(head, sizeof head);
    vid::FileKind kind = vid::ClassifyHeader(head, got > 0 ? std::size_t(got) : 0);
    if (kind == vid::FileKind::Packed) {
        // Unpacked into the working copy, which never stays from an earlier save or unpacking.
        file.close();
        if (theApp.m_tempDir.isEmpty())
            return openFailed(QObject::tr("There is no temporary folder to unpack the packed document into."));
        const QString work = theApp.m_tempDir + QLatin1String(vid::kWorkingName);
        if (const packdoc::UnpackResult r = packdoc::ExtractDocument(path, work); r != packdoc::UnpackResult::Ok)
            return openFailed(packdoc::UnpackResultText(r));
        if (!gc::openRegularFile(file, work, QIODevice::Unbuffered))
            return openFailed(QDir::toNativeSeparators(work) + QStringLiteral(": ") + gc::readFailureReason(work));
        got = file.read(head, sizeof head);
        kind = vid::ClassifyHeader(head, got > 0 ? std::size_t(got) : 0);
        if (kind == vid::FileKind::Packed)
            kind = vid::FileKind::Unsupported; // an archive inside the archive
    }
    if (kind != vid::FileKind::Document || !file.seek(0))
        return unsupported();

    CDocumentLayers layers;
    vid::DocumentContent content;
    if (!vid::ReadDocument(file, &layers, content))
        return unsupported();
    file.close();

    // An old document names its layout and matrix: a modified layout it replaces is asked
    // about before anything changes.
    const bool v0LoadsLayout = content.version == vid::kVersion0 && !content.layoutPath.isEmpty() &&
                               content.layoutPath != theApp.m_sculptFile;
    const bool v0NewLayout =
        content.version == vid::kVersion0 && (content.rows != theApp.m_rows || content.cols != theApp.m_cols);
    if ((v0LoadsLayout || v0NewLayout) && !Layout().SaveModified()) {
        m_openCancelled = true;
        return false;
    }

    // ---- the document is good: from here on it replaces the open one ----
    CEffectView* effect = theApp.m_pEffectView;
    QString musicPath;
    const bool newMusic = content.hasCanvas && !content.music.isEmpty();
    if (newMusic) {
        // The old music stops before the window is pointed at the new file, which has a name
        // of its own, so no player ever reads a file that changes under it.
        if (effect)
            effect->OnStop();
        musicPath = NextMusicPath();
        if (!musicPath.isEmpty() && !gc::writeFileAtomic(musicPath, content.music))
            musicPath.clear();
    }
    // Music without a file to play from stays in memory, so that the next save keeps it.
    const bool musicHeld = newMusic && effect && musicPath.isEmpty();

    if (theApp.m_pMainView)
        theApp.m_pMainView->ClearUndo();
    if (content.version == vid::kVersion0) {
        IDocumentLayout& layout = Layout();
        if (v0LoadsLayout)
            layout.LoadLayout(content.layoutPath);
        if (v0NewLayout) {
            theApp.m_rows = content.rows;
            theApp.m_cols = content.cols;
            layout.NewLayout(content.cols, content.rows);
        }
    }
    if (CGlowcastView* view = theApp.m_pMainView) {
        view->m_cellMulX = vid::ClampCellMultiplier(content.cellMulX);
        view->m_cellMulY = vid::ClampCellMultiplier(content.cellMulY);
    }
    // The sets were read into a staging manager: the hand-over cannot fail.
    g_frameManager.Adopt(*content.sets);

    if (content.hasCanvas) {
        // A canvas that cannot be made whole is not made at all.
        if (content.layersNotLoaded > 0)
            layers.m_layers.clear();
        if (effect) {
            effect->m_selection.clear();
            effect->m_pCurLayer = nullptr;
            effect->m_canvasWidth = static_cast<std::int16_t>(content.canvasWidth);
            effect->m_canvasHeight = static_cast<std::int16_t>(content.canvasHeight);
        }
        g_layerList = std::move(layers.m_layers);
        if (effect && !g_layerList.empty())
            effect->m_pCurLayer = g_layerList.back().get();
        if (newMusic) {
            if (effect) {
                effect->m_musicPath = musicPath;
                effect->m_musicHeld = musicHeld;
            }
            // The music of the document opened before is no one's any more.
            if (!m_extractedMusic.isEmpty() && m_extractedMusic != musicPath)
                QFile::remove(m_extractedMusic);
            m_extractedMusic = musicPath;
            m_heldMusic = musicHeld ? std::move(content.music) : QByteArray();
        } else {
            // A document without music plays none, whatever the one before had.
            DropMusic();
        }
    } else {
        // Nor does a document without a canvas keep the shapes of the one before.
        ResetCanvas();
    }

    if (g_pDlgDrawTool)
        g_pDlgDrawTool->RefreshLayerList();
    // The canvas undo history starts again with the opened canvas.
    if (effect && content.hasCanvas) {
        effect->ResetUndo();
        effect->CanvasChanged();
    }
    gc::reportProgress(0);
    postFitFrameView();
    if (content.layersNotLoaded > 0)
        gc::messageBox(LayersNotLoadedText(), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Information,
                       theApp.m_pMainFrame);
    if (musicHeld)
        gc::messageBox(MusicNotExtractedText(), QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning,
                       theApp.m_pMainFrame);
    return true;
}
