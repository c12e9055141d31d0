#include "layout/view/SculptOption.h"

#include <QLabel>
#include <QVBoxLayout>

CSculptOption::CSculptOption(QWidget* parent) : CPanelDialog(IDD, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Controllers and ports"), this));
    layout->addStretch(1);
}

CSculptOption::~CSculptOption() = default;
