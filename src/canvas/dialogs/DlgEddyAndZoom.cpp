/*
 * Lays out numeric fields with button pairs beside them and turns each button press into one
 * canvas::RunTransform call. The constructor registers the controls under their ids, and the later
 * methods reach them only through those ids. OnInitDialog copies m_params into the fields;
 * OnButton has UpdateData copy them back before it picks the operation from the pressed button's
 * id. The context given at construction, with its layer, is passed along on each run.
 */
#include "canvas/dialogs/DlgEddyAndZoom.h"

#include "canvas/dialogs/SpinInput.h"
#include "canvas/shapes/Graphic.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

// Made without a parent: adding the box to the dialog's layout gives it one, and with it an owner.
QSpinBox* IntBox(int lo, int hi)
{
    auto* b = new QSpinBox;
    b->setRange(lo, hi);
    return b;
}

// Zero and negative values are accepted. With three decimals, a value shown or read back is
// rounded to steps of 0.001.
QDoubleSpinBox* FloatBox()
{
    auto* b = new QDoubleSpinBox;
    b->setDecimals(3);
    b->setRange(-10000.0, 10000.0);
    b->setSingleStep(0.5);
    return b;
}

} // namespace

CDlgEddyAndZoom::CDlgEddyAndZoom(canvas::ShapeEditContext ctx, QWidget* parent)
    : gc::Dialog(IDD, parent), m_ctx(std::move(ctx))
{
    setWindowTitle(tr("Move, Rotate and Zoom"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    constexpr int i16min = std::numeric_limits<std::int16_t>::min(), i16max = std::numeric_limits<std::int16_t>::max();
    struct Row {
        const char* label;
        int valueId;
        QAbstractSpinBox* box;
        int button;
        int copies;
        const char* text;
    };
    // One entry per grid line. An entry whose button id is 0 is the second value of the operation
    // above it, so Move Y is applied by the buttons beside Move X.
    const Row rows[] = {
        {"Move &X:", IDC_DX, IntBox(i16min, i16max), IDC_MOVE, IDC_MOVE_COPIES, "&Move"},
        {"Move &Y:", IDC_DY, IntBox(i16min, i16max), 0, 0, nullptr},
        {"&Angle:", IDC_ANGLE, IntBox(0, canvas::kMaxAngle), IDC_ROTATE, IDC_ROTATE_COPIES, "&Rotate"},
        {"Grow &horizontally:", IDC_SX, FloatBox(), IDC_GROW, IDC_GROW_COPIES, "&Grow"},
        {"Grow &vertically:", IDC_SY, FloatBox(), 0, 0, nullptr},
    };
    int r = 0;
    for (const Row& row : rows) {
        auto* label = new QLabel(tr(row.label));
        label->setBuddy(row.box);
        setItem(row.valueId, row.box);
        grid->addWidget(label, r, 0);
        grid->addWidget(row.box, r, 1);
        if (row.button) {
            auto* b = new QPushButton(tr(row.text));
            auto* c = new QPushButton(tr("Copies"));
            setItem(row.button, b);
            setItem(row.copies, c);
            grid->addWidget(b, r, 2);
            grid->addWidget(c, r, 3);
        }
        ++r;
    }
    auto* mirror = new QGroupBox(tr("Mirror"));
    auto* mirrorRow = new QHBoxLayout(mirror);
    auto* axes = new QButtonGroup(this);
    const char* axisNames[] = {"&Left-right", "&Top-bottom"};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(tr(axisNames[i]));
        axes->addButton(radio, i);
        // The ids must stay consecutive, as OnInitDialog and UpdateData reach the second axis as
        // IDC_AXIS + 1.
        setItem(IDC_AXIS + i, radio);
        mirrorRow->addWidget(radio);
    }
    auto* mb = new QPushButton(tr("M&irror"));
    auto* mc = new QPushButton(tr("Copies"));
    setItem(IDC_MIRROR, mb);
    setItem(IDC_MIRROR_COPIES, mc);
    // Spans the label and field columns, so that the mirror buttons line up with the other button
    // pairs.
    grid->addWidget(mirror, r, 0, 1, 2);
    grid->addWidget(mb, r, 2);
    grid->addWidget(mc, r, 3);
    ++r;
    auto* countLabel = new QLabel(tr("&Copies:"));
    auto* count = IntBox(1, canvas::kMaxCopies);
    countLabel->setBuddy(count);
    setItem(IDC_COUNT, count);
    grid->addWidget(countLabel, r, 0);
    grid->addWidget(count, r, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = new QPushButton(tr("Close"));
    // Keeps Enter pressed in a field from triggering Close as an auto-default button.
    close->setAutoDefault(false);
    setItem(gc::IDCANCEL, close);
    bottom->addWidget(close);
    top->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, [this] { pressCancel(); });

    // Relies on the eight button ids being consecutive and on all of them having been registered
    // above, since the looked-up button is used without a null check. The id is captured by value,
    // so each connection keeps its own.
    for (int id = IDC_MOVE; id <= IDC_MIRROR_COPIES; ++id) {
        auto* b = itemAs<QPushButton>(id);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, id] { OnButton(id); });
    }
}

// Shows whatever m_params holds when the dialog is initialised, so a caller can preset the public
// member. An axis value other than 1 selects left-right.
bool CDlgEddyAndZoom::OnInitDialog()
{
    SetDlgItemInt(IDC_ANGLE, m_params.angle);
    SetDlgItemInt(IDC_DX, m_params.dx);
    SetDlgItemInt(IDC_DY, m_params.dy);
    itemAs<QDoubleSpinBox>(IDC_SX)->setValue(m_params.sx);
    itemAs<QDoubleSpinBox>(IDC_SY)->setValue(m_params.sy);
    SetDlgItemInt(IDC_COUNT, m_params.count);
    CheckDlgButton(IDC_AXIS + (m_params.axis == 1 ? 1 : 0), true);
    return true;
}

// All six boxes are checked before the first assignment, so a false result leaves m_params as it
// was. A bad value in a field that the pressed button does not use stops the operation too.
bool CDlgEddyAndZoom::UpdateData()
{
    if (!canvas::SpinBoxesAcceptable(*this, {IDC_DX, IDC_DY, IDC_ANGLE, IDC_SX, IDC_SY, IDC_COUNT}))
        return false;
    m_params.angle = itemAs<QSpinBox>(IDC_ANGLE)->value();
    m_params.dx = itemAs<QSpinBox>(IDC_DX)->value();
    m_params.dy = itemAs<QSpinBox>(IDC_DY)->value();
    m_params.sx = float(itemAs<QDoubleSpinBox>(IDC_SX)->value());
    m_params.sy = float(itemAs<QDoubleSpinBox>(IDC_SY)->value());
    m_params.count = itemAs<QSpinBox>(IDC_COUNT)->value();
    m_params.axis = IsDlgButtonChecked(IDC_AXIS + 1) ? 1 : 0;
    return true;
}

void CDlgEddyAndZoom::OnButton(int id)
{
    if (id < IDC_MOVE || id > IDC_MIRROR_COPIES || !UpdateData())
        return;
    static constexpr canvas::TransformOp ops[] = {canvas::TransformOp::Move, canvas::TransformOp::Rotate,
                                                  canvas::TransformOp::Grow, canvas::TransformOp::Mirror};
    // The ids run in pairs, in place then copies, in the order of ops. IDC_GROW_COPIES is 1152, so
    // k is 5: odd means copies, and 5 / 2 = 2 selects Grow.
    const int k = id - IDC_MOVE;
    const bool copies = (k & 1) != 0;
    // A false result is reported only for a copies button while there is a layer. An in-place
    // operation, or a dialog without a layer, gives no message.
    if (!canvas::RunTransform(ops[k / 2], copies, m_params, m_ctx) && copies && m_ctx.layer)
        gc::messageBox(tr("A layer holds at most %1 shapes; these copies would make it hold more.")
                           .arg(kMaxListCount),
                       QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
}
