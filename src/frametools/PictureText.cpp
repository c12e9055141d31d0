/*
 * Runs a panel that collects picture and text files, or draws a typed text into one picture file,
 * and makes frames from them on request. m_files and m_textMode hold the state: a negative
 * m_textMode means a list of files, 0 or 1 a text picture and its orientation. OnMakeTextPicture
 * enters text mode and locks the controls that belong to files; emptying the list with OnDelete
 * leaves it again. GenerateFrames reads that state and passes the work to the pictext generators.
 */
#include "frametools/PictureText.h"

#include "core/model/LangTexts.h"
#include "core/controls/FontDialogEx.h"
#include "core/model/FrameManager.h"
#include "core/model/GlowcastApp.h"
#include "frametools/FrameImageBridge.h"
#include "frametools/PaintProgram.h"
#include "frametools/PictureSequence.h"
#include "core/frameview/ViewToolHost.h"
#include "platform/LFile.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/FileDialogs.h"

#include <QDir>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A COLORREF keeps red in its lowest byte, then green, then blue: 0x00FF8040 gives red 64, green
// 128, blue 255.
QColor colourOf(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

const char* const kMsgUnreadable = "These pictures could not be read; the page before them is repeated in their place:";
const char* const kMsgTextPictureFailed = "The text picture could not be written.";
const char* const kMsgNoPages = "These files make no page:";

} // namespace

CPictureText::CPictureText(QWidget* parent) : CPanelDialog(IDD, parent)
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 4, 0, 0);
    auto* text = new QPlainTextEdit(this);
    text->setMaximumHeight(56);
    // The handlers fetch their controls by these ids through itemAs, so a control made without
    // setItem would not be found there.
    setItem(IDC_TEXT, text);
    top->addWidget(text);

    auto* grid = new QGridLayout;
    auto* font = new QPushButton(tr("&Font..."), this);
    auto* make = new QPushButton(tr("&Make text"), this);
    auto* orientation = new QComboBox(this);
    setItem(IDC_FONT, font);
    setItem(IDC_MAKETEXT, make);
    setItem(IDC_ORIENTATION, orientation);
    grid->addWidget(font, 0, 0);
    grid->addWidget(orientation, 0, 1);
    grid->addWidget(make, 0, 2);
    top->addLayout(grid);

    auto* files = new QListWidget(this);
    files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    files->setMinimumHeight(60);
    setItem(IDC_FILES, files);
    top->addWidget(files, 1);

    auto* buttons = new QGridLayout;
    auto* browse = new QPushButton(tr("&Add..."), this);
    auto* del = new QPushButton(tr("&Remove"), this);
    auto* edit = new QPushButton(tr("&Edit"), this);
    setItem(IDC_BROWSE, browse);
    setItem(IDC_DELETE, del);
    setItem(IDC_EDITFILE, edit);
    buttons->addWidget(browse, 0, 0);
    buttons->addWidget(del, 0, 1);
    buttons->addWidget(edit, 0, 2);
    top->addLayout(buttons);

    auto* form = new QGridLayout;
    auto* transition = new QComboBox(this);
    transition->setMaxVisibleItems(20);
    auto* direction = new QComboBox(this);
    auto* steps = new QLineEdit(this);
    setItem(IDC_TRANSITION, transition);
    setItem(IDC_DIRECTION, direction);
    setItem(IDC_STEPS, steps);
    form->addWidget(new QLabel(tr("Transition:"), this), 0, 0);
    form->addWidget(transition, 0, 1);
    form->addWidget(new QLabel(tr("Frames each:"), this), 1, 0);
    form->addWidget(steps, 1, 1);
    form->addWidget(new QLabel(tr("Recolour:"), this), 2, 0);
    form->addWidget(direction, 2, 1);
    top->addLayout(form);

    // The start values.
    text->setPlainText(g_langTexts.m_lblEnterContent);
    orientation->addItems({g_langTexts.m_orientations[0], g_langTexts.m_orientations[1]});
    // The row numbers of both lists are used as they are: the row of the transition becomes
    // SequenceParams::transition, where 0 picks a random one, and the row of the direction becomes
    // the recolouring, where 0 means none. The order of these texts must therefore match the
    // numbers.
    transition->addItems(g_langTexts.m_transitions);
    direction->addItems(g_langTexts.m_directions);
    orientation->setCurrentIndex(0);
    transition->setCurrentIndex(0);
    direction->setCurrentIndex(0);
    SetDlgItemInt(IDC_STEPS, theApp.m_cols);
    m_font = logfont::FromQFont(this->font());
    // With 32 rows and 64 columns the font starts 32 high and 32 wide. The fields set here replace
    // those taken from the panel's own font.
    m_font.height = theApp.m_rows;
    m_font.width = theApp.m_cols / 2;
    m_font.SetFaceName(g_langTexts.m_fontName);

    connect(font, &QPushButton::clicked, this, &CPictureText::OnFont);
    connect(make, &QPushButton::clicked, this, &CPictureText::OnMakeTextPicture);
    connect(browse, &QPushButton::clicked, this, &CPictureText::OnBrowse);
    connect(del, &QPushButton::clicked, this, &CPictureText::OnDelete);
    connect(edit, &QPushButton::clicked, this, &CPictureText::OnEditFile);
    show();
}

CPictureText::~CPictureText() = default;

QString CPictureText::FileFilter()
{
    QStringList patterns{QStringLiteral("*.txt")};
    // The picture patterns come from the formats Qt can read on this machine. Lower case comes
    // before removeDuplicates, so names that differ in case alone give one pattern.
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f).toLower();
    patterns.removeDuplicates();
    return QStringLiteral("Text, Picture (%1);;All files (*)").arg(patterns.join(u' '));
}

// The name is appended without a separator, so m_tempDir has to end in one. The path is the same
// each time, and a new text picture replaces the one before.
QString CPictureText::TextPicturePath() { return theApp.m_tempDir + QStringLiteral("Text.bmp"); }

// Rows follow the order of m_files, and OnDelete and OnEditFile use a row as an index into it.
// Call this after each change of m_files, or they would act on the wrong file.
void CPictureText::refreshList()
{
    auto* list = itemAs<QListWidget>(IDC_FILES);
    if (!list)
        return;
    list->clear();
    for (const QString& path : m_files)
        list->addItem(QFileInfo(path).fileName());
}

void CPictureText::setFileControlsEnabled(bool on)
{
    // Remove and the recolouring stay usable in text mode: the scroll can be recoloured too, and
    // removing the picture is the way back to files.
    for (int id : {IDC_MAKETEXT, IDC_BROWSE, IDC_TRANSITION, IDC_STEPS})
        EnableDlgItem(id, on);
}

void CPictureText::AddFiles(const QStringList& paths)
{
    // Empty paths are dropped and duplicates kept, so a file may appear several times in a
    // sequence.
    for (const QString& p : paths)
        if (!p.isEmpty())
            m_files.push_back(p);
    refreshList();
}

void CPictureText::OnBrowse()
{
    const QStringList paths = gc::askOpenFileNames(this, tr("Pictures and Text"), QString(), FileFilter());
    AddFiles(paths);
}

void CPictureText::OnDelete()
{
    auto* list = itemAs<QListWidget>(IDC_FILES);
    if (!list)
        return;
    std::vector<int> rows;
    for (const QListWidgetItem* it : list->selectedItems())
        rows.push_back(list->row(it));
    // Sorting through reverse iterators puts the highest row first. With rows 1 and 3 selected, 3
    // is removed before 1; the other way round, the old row 3 would have moved to 2 and the wrong
    // file would go.
    std::sort(rows.rbegin(), rows.rend());
    for (int r : rows)
        if (r >= 0 && r < m_files.size())
            m_files.removeAt(r);
    refreshList();
    // An empty list ends text mode, whichever way it became empty, and the file controls work
    // again.
    if (m_files.isEmpty()) {
        setFileControlsEnabled(true);
        m_textMode = -1;
    }
}

void CPictureText::OnEditFile()
{
    auto* list = itemAs<QListWidget>(IDC_FILES);
    if (m_files.isEmpty()) {
        gc::messageBox(g_langTexts.m_msgNoFileToEdit, {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    if (!list || list->selectedItems().isEmpty())
        return;
    // With several rows selected, just the first one that selectedItems returns is opened.
    const int row = list->row(list->selectedItems().front());
    if (row < 0 || row >= m_files.size())
        return;
    const QString path = m_files[row];
    if (path.right(4).compare(QLatin1String(".txt"), Qt::CaseInsensitive) == 0) {
        if (!frametools::OpenWithDesktop(path))
            gc::messageBox(tr("No program of the desktop opens %1.").arg(QDir::toNativeSeparators(path)), {},
                           gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    QString why;
    if (!frametools::OpenInPaintProgram(path, &why))
        gc::messageBox(why, {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
}

void CPictureText::OnFont()
{
    CFontDialogEx dlg(&m_font, logfont::CF_SCREENFONTS | logfont::CF_EFFECTS, nullptr, this);
    dlg.m_color = m_textColor;
    dlg.m_explicitSize = static_cast<std::uint8_t>(m_explicitSize != 0);
    dlg.m_charWidth = static_cast<std::int16_t>(std::clamp(m_font.width, 1, 32767));
    // A font height may be negative in a font description, where the sign tells how it is
    // measured, so its size is taken. The clamp keeps both numbers within 1 to 32767 for the
    // dialog's 16-bit fields.
    dlg.m_charHeight = static_cast<std::int16_t>(std::clamp(std::abs(m_font.height), 1, 32767));
    if (dlg.DoModal() != gc::IDOK)
        return;
    m_font = dlg.GetLogFont();
    m_explicitSize = dlg.m_explicitSize;
    // Must follow the assignment of m_font, which would otherwise overwrite the size typed in the
    // dialog.
    if (m_explicitSize) {
        m_font.width = dlg.m_charWidth;
        m_font.height = dlg.m_charHeight;
    }
    m_textColor = dlg.GetColor();
}

void CPictureText::OnMakeTextPicture()
{
    const QString text = GetDlgItemText(IDC_TEXT);
    if (text.isEmpty())
        return;
    // The old list is given up before the picture exists. If drawing or saving fails, the panel is
    // left with an empty list and its file controls enabled.
    m_files.clear();
    refreshList();
    setFileControlsEnabled(false);
    // The picture is as high as the area the frames are made in.
    int height = theApp.m_rows;
    if (const CFrameData* cur = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr) {
        ViewToolHost viewHost;
        IGeneratorHost& host = m_host ? *m_host : viewHost;
        height = std::max(RegionOf(host.Selection(), cur->Width(), cur->Height()).Height(), 1);
    }
    const auto* orientation = itemAs<QComboBox>(IDC_ORIENTATION);
    const int mode = orientation && orientation->currentIndex() == 1 ? 1 : 0;
    const QImage picture = pictext::MakeTextPicture(text, logfont::ToQFont(m_font), colourOf(m_textColor),
                                                    theApp.m_bgColor.data(), mode, height);
    const QString path = TextPicturePath();
    if (picture.isNull() || !LFile::SaveBitmapFile(picture, path)) {
        gc::fileMessageBox(QString::fromLatin1(kMsgTextPictureFailed), path,
                           picture.isNull() ? QObject::tr("The text makes no picture.") : QString(), gc::MsgButtons::Ok,
                           gc::MsgIcon::Warning, this);
        setFileControlsEnabled(true);
        return;
    }
    m_files = {path};
    refreshList();
    if (auto* list = itemAs<QListWidget>(IDC_FILES))
        list->setCurrentRow(0);
    // Set only once the file is written, because GenerateFrames expects the picture at the front
    // of m_files in this mode.
    m_textMode = mode;
}

int CPictureText::GenerateFrames(int item)
{
    if (item < 0 || item > 1)
        return 0;
    if (m_files.isEmpty()) {
        gc::messageBox(g_langTexts.m_msgNoPictureOrText, {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return 0;
    }
    ViewToolHost viewHost;
    ColorPanelCursor panelColors;
    // The view and the colour panel serve as host and colour source unless m_host or m_colors is
    // set. Both locals live to the end of the method, as the references below may point to them.
    IGeneratorHost& host = m_host ? *m_host : viewHost;
    IColorCursor& colors = m_colors ? *m_colors : static_cast<IColorCursor&>(panelColors);
    const GeneratorFlags flags = GeneratorFlags::FromApp();
    const auto* direction = itemAs<QComboBox>(IDC_DIRECTION);
    // A combo box without a current row reports -1, which would not be a valid choice; it is taken
    // as 0, no recolouring.
    const int recolour = direction ? std::max(direction->currentIndex(), 0) : 0;

    if (m_textMode >= 0) {
        // Read from the file on each call, so changes saved to it from the paint program appear in
        // the frames.
        const QImage text(m_files.front());
        if (text.isNull()) {
            gc::messageBox(QString::fromLatin1(kMsgUnreadable) + u'\n' + m_files.front(), {}, gc::MsgButtons::Ok,
                           gc::MsgIcon::Warning, this);
            return 0;
        }
        return pictext::GenerateTextFrames(host, colors, text, m_textMode, item, recolour, flags);
    }

    const CFrameData* cur = g_pFrames ? g_pFrames->get(g_curFrame) : nullptr;
    if (!cur)
        return 0;
    // The pages have to be drawn before the generator run exists, so the area is worked out here
    // from the same host's selection.
    const paint::Rect area = RegionOf(host.Selection(), cur->Width(), cur->Height());
    if (area.Empty())
        return 0;
    const auto seq = colors.Entries();
    const int pos = colors.ReadPos();
    // Text files take their colour from the sequence at the read position, or from entry 0 when
    // that lies outside; m_textColor colours the typed text only.
    const ColorSeqEntry e = paint::EntryOrBlack(seq, pos >= 0 && pos < int(seq.size()) ? pos : 0);
    pictext::PageList pages = pictext::BuildPages(m_files, area.Width(), area.Height(), pictext::TextFileFont(m_font),
                                                  QColor(e.R(), e.G(), e.B()), theApp.m_bgColor.data());
    pictext::SequenceParams p;
    p.item = item;
    const auto* transition = itemAs<QComboBox>(IDC_TRANSITION);
    p.transition = transition ? std::max(transition->currentIndex(), 0) : 0;
    // Zero and negative numbers are let through here; ClampSteps raises them to 1 later.
    p.steps = static_cast<std::int16_t>(GetDlgItemInt(IDC_STEPS));
    p.recolour = recolour;
    const int made = pictext::GeneratePageFrames(host, colors, pages.pages, p, flags);
    // The messages come after the frames, so a bad file does not stop the others. When no page was
    // made at all, GeneratePageFrames returns 0 and the list of skipped files tells why.
    if (!pages.unreadable.isEmpty())
        gc::messageBox(QString::fromLatin1(kMsgUnreadable) + u'\n' + pages.unreadable.join(u'\n'), {},
                       gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
    if (!pages.skipped.empty()) {
        QStringList detail;
        for (const pictext::PageList::Skipped& s : pages.skipped)
            detail << gc::fileDetail(s.path, s.reason);
        gc::messageBox(gc::MessageRequest{QString::fromLatin1(kMsgNoPages), {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning,
                                          detail.join(QStringLiteral("\n\n"))},
                       this);
    }
    return made;
}
