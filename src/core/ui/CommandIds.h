#pragma once
// Command ids of the editor's menus, toolbars and keys.
namespace cmd {
// framework commands
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
constexpr int FilePrintSetup = 57606;
constexpr int AppAbout = 57664;
constexpr int AppExit = 57665;
// application commands
constexpr int SysSetting = 32862;
constexpr int CheckVersion = 32875;
constexpr int SkinFirst = 32876; // 32876..32879: skins 0..3
constexpr int SkinLast = 32879;
// main frame commands
constexpr int LanguageSimplified = 32818;
constexpr int LanguageTraditional = 32913;
constexpr int LanguageEnglish = 32819;
constexpr int LanguageFrench = 32945;
} // namespace cmd
