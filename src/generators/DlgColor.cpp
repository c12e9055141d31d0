#include "generators/DlgColor.h"

#include "core/model/GlowcastApp.h"
#include "core/ui/ColorPickerBtn.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

CDlgColor* g_pDlgColor = nullptr;

CDlgColor::CDlgColor(QWidget* parent) : CPanelDialog(IDD, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    layout->addWidget(new QLabel(tr("Drawing tool"), this));
    auto* tools = new QGridLayout;
    auto* group = new QButtonGroup(this);
    static const char* const toolNames[] = {"Select", "Pencil", "Line", "Rectangle", "Ellipse", "Fill"};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(tr(toolNames[i]), this);
        b->setCheckable(true);
        b->setChecked(i == 0);
        group->addButton(b, i);
        setItem(IDC_TOOL_FIRST + i, b);
        tools->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, i] { setTool(i); });
    }
    layout->addLayout(tools);

    auto* row = new QGridLayout;
    row->addWidget(new QLabel(tr("Colour"), this), 0, 0);
    m_colorButton = new CColorPickerBtn(this);
    setItem(IDC_COLOR, m_colorButton);
    row->addWidget(m_colorButton, 0, 1);
    row->addWidget(new QLabel(tr("Pen width"), this), 1, 0);
    auto* pen = new QSpinBox(this);
    pen->setRange(1, 100);
    pen->setValue(1);
    setItem(IDC_PEN_WIDTH, pen);
    row->addWidget(pen, 1, 1);
    auto* fill = new QCheckBox(tr("Filled"), this);
    setItem(IDC_FILL, fill);
    row->addWidget(fill, 2, 0, 1, 2);
    layout->addLayout(row);

    auto* bg = new QPushButton(tr("Use as background"), this);
    setItem(IDC_BACKGROUND, bg);
    connect(bg, &QPushButton::clicked, this, &CDlgColor::OnBackgroundButton);
    layout->addWidget(bg);
    layout->addStretch(1);

    SetColor(RgbColor(255, 0, 0));
    SetColorSequenceSource(this);
    show();
}

CDlgColor::~CDlgColor()
{
    if (GetColorSequenceSource() == this)
        SetColorSequenceSource(nullptr);
    if (g_pDlgColor == this)
        g_pDlgColor = nullptr;
}

std::uint32_t CDlgColor::GetColor() const
{
    return m_colorButton->GetColor();
}

void CDlgColor::SetColor(std::uint32_t colorRef)
{
    m_colorButton->SetColor(colorRef & 0x00FFFFFF);
}

int CDlgColor::PenWidth() const
{
    return GetDlgItemInt(IDC_PEN_WIDTH);
}

bool CDlgColor::IsFilled() const
{
    return IsDlgButtonChecked(IDC_FILL);
}

void CDlgColor::OnBackgroundButton()
{
    const std::uint32_t c = GetColor();
    theApp.m_bgColor = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
}

void CDlgColor::setTool(int index)
{
    m_tool = static_cast<std::uint16_t>(index);
}
