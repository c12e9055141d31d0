/*
 * Lays out a frame count and six effect buttons, and turns each click into frames generated from
 * the sphere model. The public handlers only choose an axis and direction or a flow direction and
 * forward to turn or ringFlow. Both of those read the count from the edit at the time of the call,
 * run the generator over g_sphereRings and repaint the sphere view if one exists.
 */
#include "generators/effects/DlgSpherePanel.h"

#include "core/model/GlowcastApp.h"
#include "core/frameview/ViewToolHost.h"
#include "generators/effects/SphereEffects.h"
#include "layout/sphere/LedSphereView.h"
#include "layout/sphere/SphereModel.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgSpherePanel* g_pDlgSpherePanel = nullptr;

CDlgSpherePanel::CDlgSpherePanel(QWidget* parent) : CPanelDialog(IDD, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* count = new QLineEdit(this);
    setItem(IDC_COUNT, count);
    form->addRow(tr("Frames:"), count);
    layout->addLayout(form);
    struct Button {
        int id;
        const char* text;
        std::function<void()> run;
    };
    const Button buttons[] = {
        {IDC_TURN_Y_PLUS, QT_TR_NOOP("Turn about Y +"), [this] { TurnAboutY(+1); }},
        {IDC_TURN_Y_MINUS, QT_TR_NOOP("Turn about Y -"), [this] { TurnAboutY(-1); }},
        {IDC_TURN_X_PLUS, QT_TR_NOOP("Turn about X +"), [this] { TurnAboutX(+1); }},
        {IDC_TURN_X_MINUS, QT_TR_NOOP("Turn about X -"), [this] { TurnAboutX(-1); }},
        {IDC_RINGS_IN, QT_TR_NOOP("Rings inward"), [this] { OnRingsInward(); }},
        {IDC_RINGS_OUT, QT_TR_NOOP("Rings outward"), [this] { OnRingsOutward(); }},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(tr(b.text), this);
        setItem(b.id, button);
        // Passing this as the context object ties the connection to the panel's lifetime, so the
        // captured pointer is not used after the panel is gone. The lambdas drop the frame count
        // the handlers return.
        connect(button, &QPushButton::clicked, this, b.run);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    SetDlgItemInt(IDC_COUNT, 100);
}

CDlgSpherePanel::~CDlgSpherePanel()
{
    // The global is cleared only while it still points here, so destroying an older panel cannot
    // wipe the pointer to a newer one.
    if (g_pDlgSpherePanel == this)
        g_pDlgSpherePanel = nullptr;
}

int CDlgSpherePanel::ringFlow(bool inward)
{
    ViewToolHost host;
    ColorPanelCursor colors;
    int made = 0;
    // Without a sphere model made stays 0, but the view is still repainted; turn returns before
    // its repaint in that case.
    if (g_sphereRings)
        made = design::SphereRingsFlow(host, colors, GeneratorFlags::FromApp(), *g_sphereRings, inward,
                                       GetDlgItemInt(IDC_COUNT));
    if (theApp.m_pSphereView)
        theApp.m_pSphereView->update();
    return made;
}

int CDlgSpherePanel::turn(bool aboutY, int direction)
{
    ViewToolHost host;
    if (!g_sphereRings)
        return 0;
    const int made = design::SphereTurn(host, GeneratorFlags::FromApp(), *g_sphereRings,
                                        aboutY ? design::SphereAxis::Y : design::SphereAxis::X, direction,
                                        GetDlgItemInt(IDC_COUNT));
    if (theApp.m_pSphereView)
        theApp.m_pSphereView->update();
    return made;
}

int CDlgSpherePanel::TurnAboutY(int direction) { return turn(true, direction); }
int CDlgSpherePanel::TurnAboutX(int direction) { return turn(false, direction); }
int CDlgSpherePanel::OnRingsInward() { return ringFlow(true); }
int CDlgSpherePanel::OnRingsOutward() { return ringFlow(false); }
