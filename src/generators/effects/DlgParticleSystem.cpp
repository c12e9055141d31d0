/*
 * Lets the user set up a particle effect, try it in a small running preview and write it into the
 * frames. Params and SetParams translate between the controls and a ParticleParams value, and
 * templates, preview and the final run all go through that pair. Changing a parameter control
 * rebuilds the preview simulation, which a timer then advances one frame per tick. The constructor
 * only builds and connects the widgets; OnInitDialog has to fill them before a selection can mean
 * anything.
 */
#include "generators/effects/DlgParticleSystem.h"

#include "core/model/LangTexts.h"
#include "core/frameview/ViewToolHost.h"
#include "platform/AppPaths.h"
#include "platform/ui/FileDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>

namespace {

// Position i here belongs to control IDC_COMBO_FIRST + i, to the item list i in fillCombos and to
// comboSel[i], so the order has to change in all of them together. The macro only marks the text;
// tr() in the constructor translates it.
const char* const kComboLabels[] = {
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Start x:"),     QT_TRANSLATE_NOOP("CDlgParticleSystem", "Start y:"),
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Start size:"),  QT_TRANSLATE_NOOP("CDlgParticleSystem", "Horizontal speed:"),
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Vertical speed:"), QT_TRANSLATE_NOOP("CDlgParticleSystem", "Growth:"),
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Wind:"),        QT_TRANSLATE_NOOP("CDlgParticleSystem", "Gust rarity:"),
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Wind strength:")};
// Matched by position to IDC_EDIT_FIRST + i and to edits[i].
const char* const kEditLabels[] = {
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Min. horizontal speed:"),
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Min. vertical speed:"),
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Min. growth:"),
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Max. horizontal speed:"),
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Max. vertical speed:"),
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Max. growth:"),
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Horizontal deceleration:"),
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Gravity:"),
    QT_TRANSLATE_NOOP("CDlgParticleSystem", "Growth deceleration:")};

// The fallback text covers a language list that is still empty.
QString randomText() { return g_langTexts.m_transitions.value(0, QStringLiteral("Random")); }
QString notText() { return g_langTexts.m_directions.value(0, QStringLiteral("Not")); }

} // namespace

CDlgParticleSystem::CDlgParticleSystem(QWidget* parent) : gc::Dialog(IDD, parent)
{
    // Only the path is set here; the picture is loaded by SetImagePath in OnInitDialog, once the
    // label exists.
    m_imagePath = gc::AppPaths::dataPath(QStringLiteral("particle.bmp"));
    setWindowTitle(tr("Particle system"));
    auto* top = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid, 1);
    int row = 0;
    for (int i = 0; i < design::ParticleParams::kCombos; ++i, ++row) {
        auto* combo = new QComboBox(this);
        // Wind alone takes no typed value, which SetParams has to allow for.
        combo->setEditable(i != design::PcWind);
        setItem(IDC_COMBO_FIRST + i, combo);
        grid->addWidget(new QLabel(tr(kComboLabels[i]), this), row, 0);
        grid->addWidget(combo, row, 1);
        // The text signal fires for a picked item as well as for typing, so one connection covers
        // both.
        connect(combo, &QComboBox::currentTextChanged, this, [this] { RestartPreview(); });
    }
    for (int i = 0; i < design::ParticleParams::kEdits; ++i) {
        auto* edit = new QLineEdit(this);
        setItem(IDC_EDIT_FIRST + i, edit);
        // Placed by i, not by row, so the edits stand beside the combos and row still points below
        // them for the controls that follow.
        grid->addWidget(new QLabel(tr(kEditLabels[i]), this), i, 2);
        grid->addWidget(edit, i, 3);
        connect(edit, &QLineEdit::textChanged, this, [this] { RestartPreview(); });
    }
    auto* speed = new QLineEdit(this);
    setItem(IDC_SPEED, speed);
    grid->addWidget(new QLabel(tr("Emission (per 50 frames, 0 to %1):").arg(design::kMaxParticleEmission), this),
                    row, 0);
    grid->addWidget(speed, row, 1);
    connect(speed, &QLineEdit::textChanged, this, [this] { RestartPreview(); });
    auto* swing = new QCheckBox(tr("Swing"), this);
    setItem(IDC_SWING, swing);
    grid->addWidget(swing, row, 3);
    connect(swing, &QCheckBox::toggled, this, [this] { RestartPreview(); });
    ++row;
    auto* templ = new QComboBox(this);
    templ->setEditable(true);
    setItem(IDC_TEMPLATE, templ);
    auto* save = new QPushButton(tr("Save template"), this);
    setItem(IDC_SAVE, save);
    grid->addWidget(new QLabel(tr("Template:"), this), row, 0);
    grid->addWidget(templ, row, 1);
    grid->addWidget(save, row, 3);
    // Qt emits activated only when the user picks an entry. Setting the index from code, as
    // refreshTemplateNames does, therefore loads nothing.
    connect(templ, QOverload<int>::of(&QComboBox::activated), this, [this] { LoadTemplate(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveTemplate(); });
    ++row;
    grid->addWidget(makeOkCancelRow(), row, 0, 1, 4);

    auto* side = new QVBoxLayout;
    top->addLayout(side);
    m_spriteLabel = new QLabel(this);
    m_spriteLabel->setFixedSize(64, 64);
    m_spriteLabel->setFrameShape(QFrame::Box);
    setItem(IDC_SPRITE, m_spriteLabel);
    auto* browse = new QPushButton(tr("Picture..."), this);
    setItem(IDC_BROWSE, browse);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowseImage(); });
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("particlePreview"));
    m_preview->setFixedSize(kPreviewWidth * 2, kPreviewHeight * 2);
    m_preview->setFrameShape(QFrame::Box);
    side->addWidget(m_spriteLabel);
    side->addWidget(browse);
    side->addWidget(m_preview);
    side->addStretch(1);

    // 25 frames a second; the timer is started at the end of OnInitDialog.
    m_previewTimer.setInterval(40);
    connect(&m_previewTimer, &QTimer::timeout, this, [this] { PreviewTick(); });
}

CDlgParticleSystem::~CDlgParticleSystem() = default;

QString CDlgParticleSystem::TemplatePath(bool forWriting)
{
    const QString name = QString::fromLatin1(kTemplateFile);
    return forWriting ? gc::AppPaths::writePath(name) : gc::AppPaths::readPath(name);
}

void CDlgParticleSystem::fillCombos()
{
    // A chosen item is stored as its index, so moving entries within a list changes what saved
    // parameters select.
    const QStringList items[] = {
        {randomText(), g_langTexts.m_lblMiddle},
        {g_langTexts.m_lblTop, g_langTexts.m_lblMiddle, g_langTexts.m_lblBottom},
        {randomText()},
        {randomText()},
        {randomText(), QStringLiteral("sqrt(acc*hei/2)")},
        {randomText()},
        {g_langTexts.m_lblEast, g_langTexts.m_lblWest, randomText(), notText()},
        {QStringLiteral("5")},
        {QStringLiteral("20")},
    };
    for (int i = 0; i < design::ParticleParams::kCombos; ++i)
        if (auto* c = itemAs<QComboBox>(IDC_COMBO_FIRST + i)) {
            // Without the blocker each refilled combo would restart the preview while later combos
            // are still empty.
            const QSignalBlocker block(c);
            c->clear();
            c->addItems(items[i]);
        }
}

void CDlgParticleSystem::refreshTemplateNames(int select)
{
    auto* c = itemAs<QComboBox>(IDC_TEMPLATE);
    if (!c)
        return;
    const QSignalBlocker block(c);
    c->clear();
    c->addItems(design::ParticleTemplateNames(TemplatePath(false)));
    // With no templates the count is 0 and the minimum is -1, which selects nothing.
    c->setCurrentIndex(std::min(select, c->count() - 1));
}

bool CDlgParticleSystem::OnInitDialog()
{
    // The order matters: SetParams can only select items that are already listed, and LoadTemplate
    // needs the names and a selection. The default parameters go in first, so they remain when
    // there is no template to load.
    fillCombos();
    SetParams(design::ParticleParams{});
    refreshTemplateNames(0);
    LoadTemplate();
    SetImagePath(m_imagePath);
    RestartPreview();
    m_previewTimer.start();
    return true;
}

design::ParticleParams CDlgParticleSystem::Params() const
{
    design::ParticleParams p;
    for (int i = 0; i < design::ParticleParams::kCombos; ++i) {
        const auto* c = itemAs<QComboBox>(IDC_COMBO_FIRST + i);
        if (!c)
            continue;
        const int sel = c->currentIndex();
        // An editable combo can keep its old index while its text is being changed, so the index
        // counts only if the text still matches. Picking "5" and then typing 7 over it gives
        // selection -1 and value 7.
        if (sel >= 0 && c->currentText() == c->itemText(sel)) {
            p.comboSel[std::size_t(i)] = sel;
            p.comboVal[std::size_t(i)] = 0;
        } else {
            p.comboSel[std::size_t(i)] = -1;
            // Text that is not a whole number becomes 0.
            p.comboVal[std::size_t(i)] = c->currentText().trimmed().toInt();
        }
    }
    for (int i = 0; i < design::ParticleParams::kEdits; ++i)
        p.edits[std::size_t(i)] = GetDlgItemInt(IDC_EDIT_FIRST + i);
    p.speed = GetDlgItemInt(IDC_SPEED);
    p.swing = IsDlgButtonChecked(IDC_SWING);
    return p;
}

void CDlgParticleSystem::SetParams(const design::ParticleParams& p)
{
    for (int i = 0; i < design::ParticleParams::kCombos; ++i) {
        auto* c = itemAs<QComboBox>(IDC_COMBO_FIRST + i);
        if (!c)
            continue;
        const int sel = p.comboSel[std::size_t(i)];
        // The index is cleared before the text is set because clearing it also empties the edit
        // line. A -1 for the wind combo, which has no edit line, falls to the other branch and
        // leaves it without a selection.
        if (sel == -1 && c->isEditable()) {
            c->setCurrentIndex(-1);
            c->setEditText(QString::number(p.comboVal[std::size_t(i)]));
        } else {
            // An index beyond the list, such as 7 among four items, clears the selection.
            c->setCurrentIndex(sel >= 0 && sel < c->count() ? sel : -1);
        }
    }
    for (int i = 0; i < design::ParticleParams::kEdits; ++i)
        SetDlgItemInt(IDC_EDIT_FIRST + i, p.edits[std::size_t(i)]);
    SetDlgItemInt(IDC_SPEED, p.speed);
    CheckDlgButton(IDC_SWING, p.swing);
}

void CDlgParticleSystem::LoadTemplate()
{
    const auto* c = itemAs<QComboBox>(IDC_TEMPLATE);
    if (!c || c->currentIndex() < 0)
        return;
    // The template is addressed by its position in the list, so the combo must show the names in
    // file order. If loading fails, the controls keep their values.
    if (const auto p = design::LoadParticleTemplate(TemplatePath(false), c->currentIndex()))
        SetParams(*p);
    update();
}

void CDlgParticleSystem::SaveTemplate()
{
    const QString name = GetDlgItemText(IDC_TEMPLATE);
    // Checked before anything is written, and the dialog stays open so that the name can be
    // corrected.
    if (!design::ValidTemplateName(name)) {
        gc::messageBox(g_langTexts.m_msgEnterModelName);
        return;
    }
    bool added = false;
    QString error;
    if (!design::SaveParticleTemplate(TemplatePath(true), name, Params(), &added, &error)) {
        // An empty error text falls back to the request for a name, so the message box is not
        // blank.
        gc::messageBox(error.isEmpty() ? g_langTexts.m_msgEnterModelName : error);
        return;
    }
    // Overwriting an existing template leaves the list as it is. Only a new name needs a refill,
    // and the last entry is then selected: index 3 of four names.
    if (added) {
        const QStringList names = design::ParticleTemplateNames(TemplatePath(false));
        refreshTemplateNames(static_cast<int>(names.size()) - 1);
    }
}

QString CDlgParticleSystem::ParticlePictureUnreadableText(const QString& path)
{
    return tr("The particle picture %1 could not be read; choose another one with the Picture button.")
        .arg(QDir::toNativeSeparators(path));
}

void CDlgParticleSystem::OnBrowseImage()
{
    const QString path = gc::askOpenFileName(
        this, QString(), QString(),
        tr("Picture(*.bmp *.jpg *.ico *.gif *.pcx *.wmf *.tga *.tiff *.png);;All files(*)"));
    // An empty path means the file dialog was cancelled; the current picture stays.
    if (!path.isEmpty())
        SetImagePath(path);
}

void CDlgParticleSystem::SetImagePath(const QString& path)
{
    m_imagePath = path;
    // The file is read twice, here as the sprite for the particles and below as a plain image for
    // the label. The path is kept even if reading fails, so that OnOK can name the file in its
    // message.
    m_sprite = design::LoadParticleSprite(path);
    const QImage shown(path);
    // Scaled without keeping the proportions, so a wide picture looks squeezed in the square
    // label; the sprite itself is not affected.
    m_spriteLabel->setPixmap(shown.isNull() ? QPixmap() : QPixmap::fromImage(shown.scaled(m_spriteLabel->size())));
    RestartPreview();
}

void CDlgParticleSystem::RestartPreview()
{
    // Resolved for the preview's size rather than the frame's, so positions that depend on the
    // picture size fit the small picture. Assigning the new simulation frees the old one.
    m_previewSim = std::make_unique<design::ParticleSim>(
        design::ResolveParticleRun(Params(), kPreviewWidth, kPreviewHeight));
    m_previewPicture = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_ARGB32);
    m_previewFrame = 0;
}

void CDlgParticleSystem::PreviewTick()
{
    if (!m_previewSim)
        return;
    // Drawn over opaque black. The frame number starts at 0 after each restart, and at 40 ms a
    // tick the 1000 frames last about 40 seconds.
    design::RenderParticleFrame(*m_previewSim, m_previewFrame, m_sprite, m_previewPicture, qRgba(0, 0, 0, 255));
    // The preview starts again after a while, so that it keeps showing new particles.
    if (++m_previewFrame >= 1000)
        RestartPreview();
    m_preview->setPixmap(QPixmap::fromImage(m_previewPicture.scaled(m_preview->size())));
}

void CDlgParticleSystem::OnOK()
{
    bool ok = false;
    const int emission = GetDlgItemInt(IDC_SPEED, &ok);
    // The ok flag is needed because 0 is a valid emission, so the number alone could not tell
    // unreadable text from a typed 0.
    if (!ok || emission < 0 || emission > design::kMaxParticleEmission) {
        if (auto* e = itemAs<QLineEdit>(IDC_SPEED)) {
            // Focus and selection let the user type the corrected number straight over the old
            // one.
            e->setFocus();
            e->selectAll();
        }
        gc::messageBox(tr("The emission must be a whole number from %1 to %2.").arg(0).arg(design::kMaxParticleEmission), {},
                       gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    // Without its picture every particle is invisible: the frames would all be background.
    if (m_sprite.isNull()) {
        gc::messageBox(ParticlePictureUnreadableText(m_imagePath), {}, gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    // Stopped only after both checks have passed, so a refused OK leaves the preview running, and
    // before the frames are made, so no tick falls into the run.
    m_previewTimer.stop();
    ViewToolHost host;
    ColorPanelCursor colors;
    design::ParticleRunOptions o;
    // Read from the controls again, so the run uses what they hold now and not the preview's
    // resolved values.
    o.params = Params();
    o.sprite = m_sprite;
    o.frames = m_frameCount;
    o.direction = m_direction;
    // Whole seconds: two runs started within the same second get the same seed.
    o.seed = static_cast<std::uint32_t>(std::time(nullptr));
    design::GenParticles(host, colors, GeneratorFlags::FromApp(), o);
    // The number of frames made is not looked at; the dialog closes with OK even if it was 0.
    EndDialog(gc::IDOK);
}
