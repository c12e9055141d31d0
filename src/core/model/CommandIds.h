/*
 * Gives names to the numeric ids by which commands are told apart; it holds constants only, with
 * no state or logic. The values fall into two bands: those from 57600 up equal the standard
 * command ids of MFC, and the program's own lie between 32772 and 32945. Sections group the ids by
 * the part that uses them and not by value, so a new number has to be checked against the whole
 * list. No id is 0, which KeyEffect uses for a key that gives no command.
 */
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
// Only the two ends have names, so the numbers between them are taken as well: 32878 is skin 2.
constexpr int SkinFirst = 32876; // 32876..32879: skins 0..3
constexpr int SkinLast = 32879;
// main frame commands
constexpr int LanguageSimplified = 32818;
// The language ids are not consecutive (32818, 32819, 32913, 32945), so they cannot be handled as
// a first-to-last range like the skins.
constexpr int LanguageTraditional = 32913;
constexpr int LanguageEnglish = 32819;
constexpr int LanguageFrench = 32945;
constexpr int ViewFrames = 32791;
constexpr int ViewLayout = 32792;
constexpr int ViewSphere = 32865;
constexpr int ViewEffect = 32822;
constexpr int ToggleDockBar = 32773;
constexpr int ToggleOverwrite = 32812;
constexpr int Help = 32838;
constexpr int Capture = 32820;
constexpr int Import = 32909;
constexpr int OutputCard = 32857;
constexpr int ExportAvi = 32916;
// commands the main frame posts to its views
constexpr int FrameViewFit = 32804;
constexpr int FrameViewStop = 32811;
constexpr int SphereStop = 32859;
constexpr int EffectCenterCanvas = 32840;
constexpr int EffectStop = 32842;
constexpr int LayoutCenter = 32772;
constexpr int LayoutReturn = 32872;
// frame view commands
constexpr int FrameViewPlay = 32810;
constexpr int FrameViewToggleGrid = 32813;
// Undo, redo, cut, copy and paste have a second set of ids in the effect window section
// (EffectUndo and so on), so a handler for one set does not see the other.
constexpr int EditUndo = 57643; // ID_EDIT_UNDO
constexpr int EditRedo = 57644; // ID_EDIT_REDO
constexpr int EditCopy = 57634;  // ID_EDIT_COPY
constexpr int EditCut = 57635;   // ID_EDIT_CUT
constexpr int EditPaste = 57637; // ID_EDIT_PASTE
constexpr int FrameViewEditInPaint = 32807;
constexpr int FrameViewDeleteFrames = 32808;
constexpr int FrameViewBlockTool = 32809;
constexpr int FrameViewInsertFrame = 32814;
constexpr int FrameViewColorProcess = 32816;
constexpr int FrameViewStagger = 32903;
constexpr int FrameViewRowColDel = 32908;
constexpr int FrameViewFrameOperate = 32910;
// sphere view commands
constexpr int SpherePlay = 32858;
constexpr int SphereResetView = 32860;
constexpr int FilePrint = 57607;
constexpr int FilePrintDirect = 57608;
constexpr int FilePrintPreview = 57609;
// effect window commands
constexpr int EffectUndo = 32824;
constexpr int EffectGroup = 32834;
constexpr int EffectUngroup = 32835;
constexpr int EffectRedo = 32825;
constexpr int EffectMapGrid = 32837;
constexpr int EffectPlay = 32841;
constexpr int EffectExportPlayer = 32827;
constexpr int EffectPlacement = 32843;
constexpr int EffectMetaList = 32856;
constexpr int EffectEddyAndZoom = 32839;
constexpr int EffectShapeProperties = 32896;
constexpr int EffectIntervalCancel = 32897;
constexpr int EffectCanvasSize = 32823;
constexpr int EffectCut = 32828;
constexpr int EffectCopy = 32829;
constexpr int EffectPaste = 32830;
constexpr int EffectDelete = 32831;
constexpr int EffectSelectAll = 32832;
constexpr int EffectInvertSelection = 32833;
constexpr int EffectAlignLeft = 32844;
constexpr int EffectAlignRight = 32845;
constexpr int EffectAlignTop = 32846;
constexpr int EffectAlignBottom = 32847;
// 32848 and 32849 are not named here, so the align ids from 32844 to 32851 are not a gapless
// range.
constexpr int EffectAlignMiddle = 32850;
constexpr int EffectAlignCenter = 32851;
constexpr int EffectDistributeHorz = 32852;
constexpr int EffectDistributeVert = 32853;
constexpr int EffectCenterHorz = 32854;
constexpr int EffectCenterVert = 32855;
constexpr int EffectSetMask = 32898;
constexpr int EffectClearMask = 32899;
constexpr int EffectChooseMusic = 32900;
constexpr int EffectClearMusic = 32901;
constexpr int EffectAddVideo = 32911;
} // namespace cmd
