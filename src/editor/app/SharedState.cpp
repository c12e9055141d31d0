#include "editor/app/SharedState.h"

#include "canvas/DlgDrawTool.h"
#include "canvas/shapes/Layer.h"
#include "core/model/ModelState.h"
#include "core/controls/ColorPickerBtn.h"
#include "editor/mainframe/FrameViewWiring.h"
#include "core/model/LangTexts.h"
#include "generators/DlgColor.h"
#include "generators/DlgDesign.h"
#include "generators/effects/DlgSpherePanel.h"
#include "layout/file/PinSets.h"
#include "layout/sphere/SphereModel.h"
#include "platform/CodePage.h"

void ResetSharedState()
{
    ResetModelState();
    // As after a start in English: tests compare the texts the program shows.
    g_langTexts.Load(3);
    gc::setFileCodePage(gc::CodePage::CP1252);
    // The canvas layers and the panel pointers (the panels belong to the main window).
    g_layerList.clear();
    ClearPinSets();
    g_pDlgColor = nullptr;
    g_pDlgDesign = nullptr;
    g_pDlgSpherePanel = nullptr;
    g_pDlgDrawTool = nullptr;
    CColorPickerBtn::ResetPaletteMemory();
    ResetSphereModel();
    // The frame view's tools as the editor wires them at start.
    InstallFrameViewTools();
}
