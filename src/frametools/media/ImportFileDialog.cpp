/*
 * Shows the material dialog with a live preview and carries out the import chosen in it. Selecting
 * or typing a file leads through previewIfNew to PreviewSelection, which fills the fields,
 * remembers why a file is refused and starts the timer that plays a movie or a document. OnOK
 * copies the fields into m_request or explains the refusal and stays open. OnImportMaterial then
 * gives the request to RunMaterialImport, which works out the kind of file again and calls the
 * matching importer.
 */
#include "frametools/media/ImportFileDialog.h"

#include "core/model/LangTexts.h"
#include "core/frameview/GlowcastView.h"
#include "core/model/FrameData.h"
#include "core/model/GlowcastApp.h"
#include "frametools/FrameImageBridge.h"
#include "frametools/flash/RuffleSwfSource.h"
#include "core/frameview/ViewToolHost.h"
#include "platform/ByteStream.h"
#include "platform/ProgressSink.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/FileDialogs.h"
#include "platform/PictureFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace media {

// Separated by semicolons: VideoPatterns splits it at them, and FilterEntry shows it unchanged as
// the label of the first filter.
const char* const CImportFile::kFilter =
    "*.vid;*.swf;*.avi;*.wmv;*.mpg;*.mpeg;*.mpv;*.mpa;*.rm;*.dat;*.vob;*.m2v;*.mov;*.rmvb;*.3gp";

namespace {

// Size of the preview label, and also the limit for the size at which video frames are requested.
constexpr int kPreviewW = 240;
constexpr int kPreviewH = 180;

constexpr char kDocumentPattern[] = "*.vid";

// Qt takes the wildcards from the closing parentheses, separated by spaces. The semicolon list in
// front of them is just visible text, so a pattern has to be inside the parentheses to have an
// effect.
QString FilterEntry()
{
    return QString::fromLatin1(CImportFile::kFilter) + QStringLiteral(" (") + QString::fromLatin1(kDocumentPattern) +
           u' ' + CImportFile::VideoPatterns() + u')';
}

} // namespace

// Takes out just the document pattern, so *.swf remains in the result although it is not a video.
QString CImportFile::VideoPatterns()
{
    QStringList patterns = QString::fromLatin1(kFilter).split(u';', Qt::SkipEmptyParts);
    patterns.removeAll(QString::fromLatin1(kDocumentPattern));
    // More video containers FFmpeg reads.
    patterns << QStringLiteral("*.mp4") << QStringLiteral("*.mkv") << QStringLiteral("*.webm") << QStringLiteral("*.asf")
             << QStringLiteral("*.flv") << QStringLiteral("*.m4v") << QStringLiteral("*.ts");
    return patterns.join(u' ');
}

namespace {

// Built from the image formats Qt can read at run time, so the list depends on the installed image
// plug-ins.
QString PictureFilter()
{
    QStringList p;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        p << QStringLiteral("*.") + QString::fromLatin1(f);
    return QStringLiteral("Pictures (") + p.join(u' ') + u')';
}

// The range must be set before a value is: a QSpinBox stops at 99 by default and would cut larger
// frame counts.
QSpinBox* NumberField(QWidget* parent, int max)
{
    auto* s = new QSpinBox(parent);
    s->setRange(0, max);
    return s;
}

} // namespace

CImportFile::CImportFile(const QString& initialFile, QWidget* parent)
    : gc::Dialog(IDD, parent), m_initialFile(initialFile)
{
    setWindowTitle(tr("Import Material"));
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 6, 0);
    // Embedded as a child widget instead of a window of its own. It still accepts, rejects and
    // hides itself like a dialog, which the connections below turn into actions of this one.
    m_browser = new QFileDialog(this, Qt::Widget);
    gc::prepareFileDialog(m_browser);
    m_browser->setWindowFlags(Qt::Widget);
    m_browser->setAcceptMode(QFileDialog::AcceptOpen);
    m_browser->setFileMode(QFileDialog::ExistingFile);
    m_browser->setNameFilters({FilterEntry(), PictureFilter(), tr("All files (*)")});
    top->addWidget(m_browser, 1);

    auto* side = new QVBoxLayout;
    m_preview = new QLabel(this);
    m_preview->setFixedSize(kPreviewW, kPreviewH);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setStyleSheet(QStringLiteral("background: black"));
    setItem(IDC_PREVIEW, m_preview);
    side->addWidget(m_preview);

    auto* scale = new QCheckBox(tr("Scale to the frame"), this);
    setItem(IDC_SCALE, scale);
    side->addWidget(scale);
    auto* form = new QFormLayout;
    auto* frames = NumberField(this, 2147483647);
    // Filled by PreviewSelection, not by the user. OnOK takes a value of 0 as nothing to import.
    frames->setReadOnly(true);
    frames->setButtonSymbols(QAbstractSpinBox::NoButtons);
    setItem(IDC_FRAMES, frames);
    form->addRow(tr("Frames:"), frames);
    auto* count = NumberField(this, 2147483647);
    setItem(IDC_COUNT, count);
    form->addRow(tr("Import:"), count);
    auto* width = new QLineEdit(this);
    width->setReadOnly(true);
    setItem(IDC_WIDTH, width);
    form->addRow(tr("Width:"), width);
    auto* height = new QLineEdit(this);
    height->setReadOnly(true);
    setItem(IDC_HEIGHT, height);
    form->addRow(tr("Height:"), height);
    auto* firstLabel = new QLabel(tr("From frame:"), this);
    setItem(IDC_FIRST_LABEL, firstLabel);
    auto* first = NumberField(this, 2147483647);
    // Widens the range NumberField set, so positions before frame 1 can be entered as well.
    first->setMinimum(-2147483647);
    setItem(IDC_FIRST, first);
    form->addRow(firstLabel, first);
    auto* note = new QLabel(tr("(1 is the first frame)"), this);
    setItem(IDC_FIRST_NOTE, note);
    form->addRow(QString(), note);
    side->addLayout(form);
    side->addStretch(1);
    top->addLayout(side);

    // Uses the browser's own name field when it is found under this object name. Otherwise a
    // separate one is added, so that IDC_FILENAME has a widget for OnOK to read.
    auto* name = m_browser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        side->addWidget(name = new QLineEdit(this));
    setItem(IDC_FILENAME, name);

    // This signal and the name field's can both report the same file; going through previewIfNew
    // keeps it from being loaded twice.
    connect(m_browser, &QFileDialog::currentChanged, this, [this](const QString& p) { previewIfNew(p); });
    // A name typed (or completed) selects its file without making it current.
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
        // A relative name is resolved against the folder being shown, while an absolute one stays
        // as it is. Half-typed names are not files yet and leave the current preview alone.
        const QString p = QDir(m_browser->directory()).absoluteFilePath(text.trimmed());
        if (!text.trimmed().isEmpty() && QFileInfo(p).isFile())
            previewIfNew(p);
    });
    // The full path replaces the name in the field, so OnOK gets the same file whichever folder it
    // resolves against.
    connect(m_browser, &QFileDialog::fileSelected, this, [this](const QString& file) {
        SetDlgItemText(IDC_FILENAME, file);
        OnOK();
    });
    // The browser hides itself as a dialog that is done; a file refused above brings it back.
    connect(m_browser, &QFileDialog::accepted, this, [this] {
        if (!ended())
            m_browser->show();
    });
    // The browser's Cancel button ends the whole dialog, not just the embedded part.
    connect(m_browser, &QFileDialog::rejected, this, [this] { pressCancel(); });
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { onTimer(); });
    resize(1000, 520);
}

CImportFile::~CImportFile()
{
    stopPreview();
}

bool CImportFile::OnInitDialog()
{
    CheckDlgButton(IDC_SCALE, 1);
    SetDlgItemInt(IDC_FIRST, 1);
    // The start frame applies to AVI files alone, so its row stays hidden until PreviewSelection
    // meets one.
    showItem(IDC_FIRST, false);
    showItem(IDC_FIRST_LABEL, false);
    showItem(IDC_FIRST_NOTE, false);
    const QFileInfo info(m_initialFile);
    // The folder is opened even if the start file itself is missing; the file is selected and
    // previewed just when it exists.
    if (info.dir().exists())
        m_browser->setDirectory(info.path());
    if (info.exists()) {
        m_browser->selectFile(info.fileName());
        PreviewSelection(info.absoluteFilePath());
    }
    return true;
}

void CImportFile::showItem(int id, bool on)
{
    if (QWidget* w = item(id))
        w->setVisible(on);
}

// Leaves the fields and the stored refusal alone, so OnOK can stop the playback and still read
// them.
void CImportFile::stopPreview()
{
    m_timer.stop();
    m_movie.reset();
    m_docFrames.clear();
    m_docIndex = 0;
}

void CImportFile::showPicture(const QImage& img)
{
    m_previewImage = img;
    if (img.isNull()) {
        m_preview->clear();
        return;
    }
    // Fits the picture inside the label and keeps its proportions: 640x360 becomes 240x135.
    m_preview->setPixmap(QPixmap::fromImage(img.scaled(kPreviewW, kPreviewH, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CImportFile::previewIfNew(const QString& path)
{
    if (path != m_previewPath)
        PreviewSelection(path);
}

// Clears the previous file's details before the first return, so a path that does not exist leaves
// 0 frames and OnOK refuses it. The path is stored first, which keeps further signals for a
// refused file from loading it again.
void CImportFile::PreviewSelection(const QString& path)
{
    m_previewPath = path;
    m_previewError.clear();
    m_previewReason.clear();
    stopPreview();
    SetDlgItemInt(IDC_FRAMES, 0);
    SetDlgItemText(IDC_WIDTH, QString());
    SetDlgItemText(IDC_HEIGHT, QString());
    showPicture({});
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return;
    // A refusal is stored, not shown: merely browsing past a bad file opens no message box. OnOK
    // shows it if the file is chosen.
    const auto refused = [this](const QString& error, const QString& reason) {
        m_previewError = error;
        m_previewReason = reason;
    };
    const bool avi = info.suffix().compare(QLatin1String("avi"), Qt::CaseInsensitive) == 0;
    showItem(IDC_FIRST, avi);
    showItem(IDC_FIRST_LABEL, avi);
    showItem(IDC_FIRST_NOTE, avi);
    // countCap limits the suggested count, not the frame total. A video of 25000 frames shows
    // 25000 and suggests 10000; the other kinds pass their own total and so suggest all of it.
    const auto fill = [this](int frames, int w, int h, int countCap) {
        SetDlgItemInt(IDC_FRAMES, frames);
        SetDlgItemInt(IDC_COUNT, std::min(frames, countCap));
        SetDlgItemInt(IDC_WIDTH, w);
        SetDlgItemInt(IDC_HEIGHT, h);
    };
    switch (KindOfPath(path)) {
    case MaterialKind::Flash: {
        const MaterialInfo m = ProbeMaterial(path);
        FlashRenderers r = flash::InstalledRenderers(theApp.GetAppDir());
        // The probed values are what the source starts from, and they stand if there is no source.
        // With just a converter installed the fields are filled but the preview stays black.
        int frames = m.frames, w = m.width, h = m.height;
        if (r.source) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const QImage first = r.source->Open(path, &frames, &w, &h);
            const QString why = r.source->LastError();
            r.source->Close();
            QApplication::restoreOverrideCursor();
            // A missing picture without a reason is not refused here; the fields may still be
            // filled from the probe.
            if (first.isNull() && !why.isEmpty()) {
                // The renderer cannot show it: nothing to import, and OK says why.
                refused(m.ok ? g_langTexts.m_msgUnsupportedFile : m.error, why);
                return;
            }
            showPicture(first);
        }
        if (m.ok || frames > 0)
            fill(frames, w, h, frames);
        else
            refused(m.error, m.reason);
        return;
    }
    case MaterialKind::Document: {
        int w = 0, h = 0;
        QString error, reason;
        if (!ReadDocumentFrames(path, m_docFrames, w, h, error, &reason)) {
            refused(error, reason);
            return;
        }
        fill(int(m_docFrames.size()), w, h, int(m_docFrames.size()));
        // Shows the first frame now, since the timer first fires after its interval. 50 ms gives
        // 20 frames a second.
        onTimer();
        m_timer.start(50);
        return;
    }
    case MaterialKind::Picture: {
        const MaterialInfo m = ProbeMaterial(path);
        if (!m.ok) {
            refused(m.error, m.reason);
            return;
        }
        fill(1, m.width, m.height, 1);
        showPicture(gc::PictureFile(path).read());
        return;
    }
    case MaterialKind::Video: break;
    }
    auto movie = std::make_unique<MovieImage>();
    if (!movie->Open(path)) {
        // An empty answer is taken to mean that the file could be read but is no usable video,
        // which selects the unsupported-file texts. Otherwise the read failure itself is reported.
        const QString why = gc::readFailureReason(path, std::numeric_limits<std::uint64_t>::max());
        refused(why.isEmpty() ? g_langTexts.m_msgUnsupportedFile : QStringLiteral("Open file fail!"),
                why.isEmpty() ? NoVideoText() : why);
        return;
    }
    const int frames = movie->FrameCount();
    // There is no return here: the movie still goes to the preview, while a count of 0 makes OnOK
    // refuse the file with the text stored here.
    if (frames < 1)
        refused(g_langTexts.m_msgUnsupportedFile, NoFramesText());
    fill(frames, movie->Width(), movie->Height(), 10000);
    m_movie = std::move(movie);
    m_movieTime = 0;
    onTimer();
    // The duration is in seconds and the timer takes milliseconds: 0.04 gives 40. A 60 fps movie
    // gives 16 and is raised to 20, and one at 2 fps gives 500 and is cut to 200. A tick advances
    // one movie frame, so such movies do not preview at their true speed.
    m_timer.start(std::clamp(int(m_movie->FrameDuration() * 1000), 20, 200));
}

void CImportFile::onTimer()
{
    if (m_movie) {
        // The divisor is at least 1, so a movie that reports no width does not divide by zero.
        const double aspect = double(m_movie->Height()) / std::max(1, m_movie->Width());
        const int w = kPreviewW;
        // The width is fixed and the height follows: 1920x1080 gives 240x135. A portrait movie
        // would exceed the label and is limited to 180.
        const int h = std::clamp(int(w * aspect), 1, kPreviewH);
        std::vector<std::uint8_t> body;
        if (!m_movie->GetFrame(m_movieTime, w, h, body)) {
            m_timer.stop(); // played once
            return;
        }
        CFrameData f(w, h, nullptr);
        // Copies the smaller of the two sizes, so neither buffer is overrun if the reader returns
        // a different amount.
        std::copy(body.begin(), body.begin() + std::ptrdiff_t(std::min(body.size(), f.BodyBytes())), f.Body());
        showPicture(frameimg::ToImage(f));
        m_movieTime += m_movie->FrameDuration();
        return;
    }
    // Plays the document once. After the last frame the index equals the size, and the next tick
    // stops the timer.
    if (m_docIndex < int(m_docFrames.size())) {
        showPicture(frameimg::ToImage(*m_docFrames[std::size_t(m_docIndex++)]));
        return;
    }
    m_timer.stop();
}

// Ends the dialog just when the named file has frames. An empty name does nothing, and a refusal
// shows its message and leaves the dialog open.
void CImportFile::OnOK()
{
    QString name = GetDlgItemText(IDC_FILENAME).trimmed();
    if (name.isEmpty())
        return;
    stopPreview();
    m_request.path = QDir(m_browser->directory()).absoluteFilePath(name);
    // The fields of the file named (a name typed without a selection change fills them now).
    if (QFileInfo(m_request.path).isFile() && m_request.path != m_previewPath)
        PreviewSelection(m_request.path);
    // PreviewSelection may have started playback again for a typed name, so it is stopped a second
    // time before the fields are read.
    stopPreview();
    m_request.frames = GetDlgItemInt(IDC_FRAMES);
    if (m_request.frames == 0) {
        // Nothing to import: the user is told why and may choose another file.
        const bool there = QFileInfo(m_request.path).isFile();
        // The reason stored by the preview comes first. Without one, an existing file is reported
        // as having no frames and a missing one with its read failure.
        const QString reason = !m_previewReason.isEmpty() ? m_previewReason
                               : there                    ? NoFramesText()
                                                          : gc::readFailureReason(m_request.path);
        gc::fileMessageBox(!m_previewError.isEmpty() ? m_previewError
                           : there                    ? g_langTexts.m_msgUnsupportedFile
                                                      : QStringLiteral("Open file fail!"),
                           m_request.path, reason, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        // The preview of the file named plays again.
        PreviewSelection(m_request.path);
        return;
    }
    m_request.count = GetDlgItemInt(IDC_COUNT);
    m_request.width = GetDlgItemInt(IDC_WIDTH);
    m_request.height = GetDlgItemInt(IDC_HEIGHT);
    m_request.first = GetDlgItemInt(IDC_FIRST);
    m_request.scale = IsDlgButtonChecked(IDC_SCALE) != 0;
    EndDialog(gc::IDOK);
}

// ---- running the import ----

namespace {

// Progress in the status bar and a progress dialog whose Cancel stops the import.
class CancelProgress {
public:
    explicit CancelProgress(QWidget* parent) : m_dialog(QObject::tr("Importing..."), QObject::tr("Cancel"), 0, 100, parent)
    {
        // For a window-modal dialog setValue() also processes events. That is how a click on
        // Cancel gets through while the import keeps this thread busy.
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(800);
        // Without these two the dialog would reset and hide itself on reaching 100, even if the
        // import were still running.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }
    // The callback captures this, so the CancelProgress must outlive the import that uses it.
    ImportProgress Callback()
    {
        return [this](int pc) {
            m_dialog.setValue(pc);
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

// Returns the number of frames made, 0 when nothing was imported. Cases leave the switch by break
// and not by return, so that EndWait, the progress reset and the message below are reached.
int RunMaterialImport(const ImportRequest& rq, QWidget* parent)
{
    if (rq.frames == 0)
        return 0;
    ViewToolHost host;
    CancelProgress progress(parent);
    host.BeginWait();
    int made = 0;
    QString error, reason;
    switch (KindOfPath(rq.path)) {
    case MaterialKind::Flash: {
        FlashRenderers r = flash::InstalledRenderers(theApp.GetAppDir());
        FlashImportParams p;
        p.count = rq.count;
        p.scale = rq.scale;
        p.tempDir = theApp.m_tempDir;
        // The selection's right and bottom are exclusive, so plain differences give the size: left
        // 10 and right 50 make a width of 40.
        if (const auto sel = host.Selection())
            p.selection = QRect(sel->left, sel->top, sel->right - sel->left, sel->bottom - sel->top);
        const FlashOutcome o = ImportSwf(rq.path, p, r, host, progress.Callback());
        if (o.result == FlashOutcome::NoRenderer) {
            error = QObject::tr("No Flash renderer is installed: the movie cannot be imported.");
            reason = o.reason;
        } else if (o.result == FlashOutcome::Failed && o.made == 0 && !o.reason.isEmpty()) {
            error = g_langTexts.m_msgUnsupportedFile;
            reason = o.reason;
        }
        made = o.made;
        break;
    }
    case MaterialKind::Document: {
        const DocumentImportResult d = ImportVidDocument(rq.path, host, progress.Callback(), [] {
            if (CGlowcastView* v = theApp.m_pMainView)
                v->ClearUndo();
        });
        // The frame count is taken whether or not this is an error, so a message and a result
        // above 0 can occur together.
        if (!d.ok) {
            error = d.error;
            reason = d.reason;
        }
        made = d.made;
        break;
    }
    case MaterialKind::Picture: {
        QString why;
        made = ImportPicture(rq.path, rq.scale, host, &why).made;
        if (made == 0 && !why.isEmpty()) {
            error = g_langTexts.m_msgUnsupportedFile;
            reason = why;
        }
        break;
    }
    case MaterialKind::Video: {
        // Opened anew from the path; the request carries values and no reader from the preview.
        MovieImage movie;
        if (!movie.Open(rq.path)) {
            error = g_langTexts.m_msgUnsupportedFile;
            reason = NoVideoText();
            break;
        }
        VideoImportParams p;
        p.count = rq.count;
        p.scale = rq.scale;
        // The field keeps its value while hidden, so for other formats it is ignored and the
        // import starts at frame 1.
        p.first = QFileInfo(rq.path).suffix().compare(QLatin1String("avi"), Qt::CaseInsensitive) == 0 ? rq.first : 1;
        p.inverted = CheckAviFile(rq.path) || movie.StreamTitle() == QLatin1String("qxx");
        const ImportOutcome o = ImportVideoFrames(movie, p, host, progress.Callback());
        made = o.made;
        // A file that opens but gives no picture is refused like one that does not open.
        if (made == 0 && !o.cancelled && p.count > 0 && p.first > 0) {
            error = g_langTexts.m_msgUnsupportedFile;
            reason = NoFramesText();
        }
        break;
    }
    }
    host.EndWait();
    gc::reportProgress(0);
    // Shown after EndWait, so the waiting state is over while the user reads the message.
    if (!error.isEmpty())
        gc::fileMessageBox(error, rq.path, reason, gc::MsgButtons::Ok, gc::MsgIcon::Warning, parent);
    return made;
}

void OnImportMaterial(QWidget* parent)
{
    // The file need not exist: its folder is enough to set where the browser starts.
    CImportFile dlg(theApp.GetAppDir() + QStringLiteral("/Material/1.swf"), parent);
    if (dlg.DoModal() != gc::IDOK)
        return;
    RunMaterialImport(dlg.m_request, parent);
}

} // namespace media
