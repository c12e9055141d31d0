#pragma once
// The editor's application object: its shared settings (matrix size, language, channel
// flags, background colours, ini settings, per-run temp folder, lamp mask) and the pointers
// to the main window and its four views. Every subsystem reads and writes these members.
//
// The data and the start/exit logic that needs no window live here; the start-up, the exit
// and the application-level commands that open windows are defined by the editor's UI layer
// (editor/app), so the player links the model without any editor window code.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CGlowcastView;
class CLedSphereView;
class CEffectView;
class CSculptView;
class CMainFrame;

class CGlowcastApp {
public:
    CGlowcastApp();
    ~CGlowcastApp();
    CGlowcastApp(const CGlowcastApp&) = delete;
    CGlowcastApp& operator=(const CGlowcastApp&) = delete;

    // ---- start-up and exit (editor UI layer) ----
    // Reads the settings, chooses the language, fills the text table, creates and shows the
    // main window. False when the program cannot go on.
    bool InitInstance(const QStringList& arguments);
    // Writes "Rows" and "cols" in one write (a failure is shown), empties the pin sets.
    // Returns the exit code.
    int ExitInstance();

    // ---- application commands (editor UI layer) ----
    // A settings file write that fails is shown; then nothing is taken and no restart follows.
    void OnSysSetting();
    void OnSkin(int commandId);
    bool OnUpdateSkin(int commandId) const { return commandId - 32876 == m_skin; }
    void OnAppAbout();

    // ---- files ----
    // The program folder, without a trailing separator.
    QString GetAppDir() const;
    // "Glowcast.ini": the file read and written for section "Main".
    QString SettingsPath() const;
    // The paint program every picture edit starts: "PaintPath" of the settings when that file
    // exists, else the first paint program found on PATH; empty when there is none (the caller
    // then says so with gc::NoPaintProgramText()).
    QString PaintProgram() const;
    // Deletes the per-run temp folder with its content (also done by the destructor).
    void ReleaseTempDir();
    // Frees the lamp masks (they are rebuilt when next needed).
    void FreeLampMask();
    // Start values of every member, for tests; makes no new temp folder.
    void ResetState();

    // ---- members (the names every subsystem uses) ----
    CGlowcastView* m_pMainView = nullptr;
    CLedSphereView* m_pSphereView = nullptr;
    CEffectView* m_pEffectView = nullptr;
    CSculptView* m_pSculptView = nullptr;
    CMainFrame* m_pMainFrame = nullptr;
    QString m_sculptFile;
    std::uint8_t m_sphere = 0;
    std::int32_t m_rows = 64;
    std::int32_t m_cols = 64;
    std::int8_t m_language = 3;
    std::int32_t m_outputMode = 0;
    std::array<std::uint8_t, 3> m_bgColor{0, 0, 0};      // B, G, R
    std::array<std::uint8_t, 5> m_bgColorWY{0, 0, 0, 0, 0}; // B, G, R, W, Y
    std::uint8_t m_overwrite = 0;
    bool m_blackWhite = false;
    std::int32_t m_autoCheckVersion = 1;
    std::int32_t m_compress = 1;
    QString m_tempDir; // with a trailing '/'; empty when it could not be made
    std::int32_t m_useWY = 0;
    std::uint8_t m_useW = 0;
    std::uint8_t m_useY = 0;
    QString m_windowTitle;
    std::uint8_t m_firstInstance = 1;
    bool m_mini = false;
    // m_rows x m_cols bytes when built (never changed afterwards: compacted frames share it),
    // null otherwise; and the mask of the last other size asked for (frames not of the matrix
    // size), with its size, made and shared the same way (LampMask.h).
    std::shared_ptr<const std::vector<std::uint8_t>> m_lampMask;
    std::shared_ptr<const std::vector<std::uint8_t>> m_otherLampMask;
    std::int32_t m_otherMaskRows = 0;
    std::int32_t m_otherMaskCols = 0;
    std::int32_t m_skin = 0;
};

extern CGlowcastApp theApp;
