/*
 * Holds the global application object and the parts of its life that need no window. Construction
 * seeds the random generator and makes the temp folder; destruction deletes that folder and drops
 * the lamp masks.
 */
#include "core/model/GlowcastApp.h"

#include "platform/AppPaths.h"
#include "platform/CrtRandom.h"
#include "platform/LFile.h"
#include "platform/PaintEditWatch.h"
#include "platform/TempDir.h"

// Constructed during static initialisation, in no fixed order relative to globals of other source
// files.
CGlowcastApp theApp;

CGlowcastApp::CGlowcastApp()
{
    gc::crtSrandTime();
    m_tempDir = gc::makeRunTempDir(QStringLiteral("Glowcast"));
}

CGlowcastApp::~CGlowcastApp()
{
    ReleaseTempDir();
    FreeLampMask();
}

QString CGlowcastApp::GetAppDir() const { return gc::AppPaths::programDir(); }

QString CGlowcastApp::SettingsPath() const { return gc::AppPaths::writePath(QStringLiteral("Glowcast.ini")); }

QString CGlowcastApp::PaintProgram() const
{
    return gc::paintProgramPath(LFile(SettingsPath(), QStringLiteral("Main")).GetString(QStringLiteral("PaintPath")));
}

void CGlowcastApp::ReleaseTempDir()
{
    // Clearing the path makes a second call, such as the destructor's after an explicit release,
    // do nothing.
    if (!m_tempDir.isEmpty()) {
        LFile::DeleteFolder(m_tempDir, true);
        m_tempDir.clear();
    }
}

void CGlowcastApp::FreeLampMask()
{
    // Frames compacted through the masks keep them; only the application lets go.
    m_lampMask.reset();
    m_otherLampMask.reset();
    m_otherMaskRows = m_otherMaskCols = 0;
}

void CGlowcastApp::ResetState()
{
    // The windows are only forgotten here, not deleted. The values repeat the header's
    // initialisers, so change both together; m_tempDir is left as it is.
    m_pMainView = nullptr;
    m_pSphereView = nullptr;
    m_pEffectView = nullptr;
    m_pSculptView = nullptr;
    m_pMainFrame = nullptr;
    m_sculptFile.clear();
    m_sphere = 0;
    m_rows = 64;
    m_cols = 64;
    m_language = 3;
    m_outputMode = 0;
    m_bgColor = {0, 0, 0};
    m_bgColorWY = {0, 0, 0, 0, 0};
    m_overwrite = 0;
    m_blackWhite = false;
    m_autoCheckVersion = 1;
    m_compress = 1;
    m_useWY = 0;
    m_useW = 0;
    m_useY = 0;
    m_windowTitle.clear();
    m_firstInstance = 1;
    m_mini = false;
    FreeLampMask();
    m_skin = 0;
}
