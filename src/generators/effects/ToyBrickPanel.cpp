/*
 * Lays out one row per brick setting, starts the number edits from a default-constructed
 * ToyBrickParams, and registers the controls under the ids that Params later uses to read them
 * back.
 */
#include "generators/effects/ToyBrickPanel.h"

#include "core/model/LangTexts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>

CToyBrick::CToyBrick(QWidget* parent) : CPanelDialog(IDD, parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    const design::ToyBrickParams d;
    struct Row {
        int id;
        const char* label;
        int value;
    };
    // QT_TR_NOOP only marks these labels for translation; the tr call in the loop looks up the
    // translated text.
    const Row rows[] = {{IDC_WIDTH, QT_TR_NOOP("Brick width:"), d.width},
                        {IDC_HEIGHT, QT_TR_NOOP("Brick height:"), d.height},
                        {IDC_LANES, QT_TR_NOOP("Lanes:"), d.lanes},
                        {IDC_INTERVAL, QT_TR_NOOP("New brick every:"), d.interval},
                        {IDC_STACK_FROM, QT_TR_NOOP("Stack from frame:"), d.stackFrom},
                        {IDC_REBOUND, QT_TR_NOOP("Rebound:"), d.rebound}};
    for (const Row& r : rows) {
        auto* edit = new QLineEdit(this);
        // The edit is registered first because SetDlgItemInt addresses it by this id.
        setItem(r.id, edit);
        form->addRow(tr(r.label), edit);
        SetDlgItemInt(r.id, r.value);
    }
    auto* direction = new QComboBox(this);
    setItem(IDC_DIRECTION, direction);
    direction->addItems(g_langTexts.m_directions);
    direction->setCurrentIndex(0);
    form->addRow(g_langTexts.m_lblDirection, direction);
}

design::ToyBrickParams CToyBrick::Params() const
{
    design::ToyBrickParams p;
    p.width = GetDlgItemInt(IDC_WIDTH);
    p.height = GetDlgItemInt(IDC_HEIGHT);
    p.lanes = GetDlgItemInt(IDC_LANES);
    p.interval = GetDlgItemInt(IDC_INTERVAL);
    p.stackFrom = GetDlgItemInt(IDC_STACK_FROM);
    p.rebound = GetDlgItemInt(IDC_REBOUND);
    const auto* direction = itemAs<QComboBox>(IDC_DIRECTION);
    // A combo box with nothing selected reports -1; that and a missing combo both become 0, the
    // first direction.
    p.direction = direction ? std::max(direction->currentIndex(), 0) : 0;
    return p;
}
