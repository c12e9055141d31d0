#pragma once
// The editor's single document. It holds no data of its own: it writes and reads the ".vid"
// file (core/model/DocumentFile.h) from the shared state (the frame sets of g_frameManager,
// the frame view's cell multipliers, the effect window's canvas size, layers and music) and
// keeps the document's path, its modified flag with the question before changes are lost,
// and the recent-file list. It also carries the frame-set commands.
//
// Saving writes the file through a temporary file that replaces the old one only when whole;
// with "Compress" set and a RAR packer installed the document is packed (PackedDocument.h),
// otherwise saved plain. Opening reads the whole file into fresh objects first and commits
// them only when the file was good: a bad file shows its message and changes nothing. A
// layout file (".scu", or a controller's ".cfg") opened through the document loads that layout and adds a frame set of
// its size, keeping the document's path (a set that cannot be made gives the memory message
// and leaves the sets and the matrix size as they were).
#include "platform/CommandRouter.h"

#include <QString>

// What the document asks of the layout view. The default works on CGlowcastApp::m_pSculptView;
// tests install their own.
class IDocumentLayout {
public:
    virtual ~IDocumentLayout() = default;
    // Whether the layout view exists.
    virtual bool Exists() const;
    virtual int GridCols() const;
    virtual int GridRows() const;
    // Replaces the layout with the file's; false when it cannot be read, after telling the
    // user why (one message: the file's refusal, or "Open file fail!" with the reason).
    virtual bool LoadLayout(const QString& path);
    // A new empty layout grid of cols x rows.
    virtual void NewLayout(int cols, int rows);
    // Asks about a modified layout before the document replaces it ("Save file, Yes/No/Cancel
    // ?"): false when the user cancels or the save fails.
    virtual bool SaveModified();
    // A document was opened: the selected set's layout becomes the current one.
    virtual void FollowSelectedSet();
};

class CGlowcastDoc : public gc::CommandTarget {
public:
    // Commands of the document beside the framework's file commands (CommandIds.h).
    static constexpr int ID_FRAMESET_NEW = 32894;
    static constexpr int ID_FRAMESET_DELETE = 32895;
    // The recent-file items of the File menus: 57616 is the first, one id per entry.
    static constexpr int ID_FILE_MRU_FIRST = 57616;
    static constexpr int kRecentFileCount = 4;

    CGlowcastDoc();
    ~CGlowcastDoc() override;
    CGlowcastDoc(const CGlowcastDoc&) = delete;
    CGlowcastDoc& operator=(const CGlowcastDoc&) = delete;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(gc::CmdUI& ui) override;

    // ---- the file commands ----
    // 57600: asks to save changes, then a new document.
    void OnFileNew();
    // 57601: asks for a file, then opens it as OpenDocumentFile does.
    void OnFileOpen();
    // 57603: saves under the document's path, or asks for one when it has none.
    bool OnFileSave();
    // 57604: asks for a path and saves there.
    bool OnFileSaveAs();
    // 57616 + index: opens the recent file; an entry that fails to open leaves the list.
    bool OnOpenRecentFile(int index);

    // Asks "Save changes to <title>?" when the document is modified: Yes saves (false when
    // that fails or is cancelled), No goes on, Cancel gives false. True at once when the
    // document is unmodified.
    bool SaveModified();
    // Opens a document as the File menu, the command line, a dropped file and the recent
    // files do: the save question first, then OnOpenDocument. A ".vid" then becomes the
    // document's path, unmodified, first in the recent files; a ".scu" or ".cfg" goes into the recent
    // files while the path stays (the document is then modified).
    bool OpenDocumentFile(const QString& path);
    // Saves under path (an empty path asks for one first, adding ".vid" to a name without
    // extension); on success the path becomes the document's and goes into the recent files.
    bool DoSave(const QString& path);

    // ---- the document's steps ----
    // A new document: at start (no frame set yet) one set of the matrix size without a
    // dialog; later the size dialog, and on OK every set goes for one new set of that size
    // (and a new layout when the layout view exists, the first controller has no ports and
    // the layout grid has another size). The new set is made first: when it cannot be made
    // (memory), the memory message is shown, the open document stays as it was (sets,
    // matrix size, undo, path) and the result is false. Cancel changes nothing (true).
    bool OnNewDocument();
    // The document the program starts with: one set of the matrix size when there is no set
    // yet (no dialog, whatever sets there are otherwise), untitled and unmodified.
    void OnFirstDocument();
    // Opens a ".vid" document (plain or packed) or a ".scu" or ".cfg" layout. False, with the message
    // shown and nothing changed, when the file cannot be opened ("Open file fail!") or is no
    // document this program reads (the text table's unsupported-file message). Music that
    // cannot be written to the temp folder is kept in memory for the next save, and the user
    // is told that it cannot be played (MusicNotExtractedText).
    bool OnOpenDocument(const QString& path);
    // Writes the document to path. False, with "Save file fail!" shown, the modified flag
    // kept and any old file at path left as it was, when it cannot be written. A music file
    // that cannot be read asks first whether to save without music (No: false, nothing
    // written). Without a music file, music an open could not write to the temp folder is
    // saved from memory.
    bool OnSaveDocument(const QString& path);
    // Command 32894 (enabled while a set can be added): the size dialog with the matrix size;
    // on OK a new frame set of that size, or the memory message when it cannot be made.
    void OnNewFrameSet();
    // Command 32895: deletes the selected frame set (enabled with two sets or more).
    void OnDeleteFrameSet();

    // ---- state ----
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    // The path the document was opened from or saved to; empty for a new document.
    const QString& GetPathName() const { return m_pathName; }
    void SetPathName(const QString& path, bool addToRecentFiles = true);
    // The file name of the path, or "Untitled".
    QString GetTitle() const;

    // The layout view's side (not owned; null restores the default).
    void SetLayout(IDocumentLayout* layout);

    // The fixed texts of the document's messages.
    static QString SaveFailedText();
    static QString OpenFailedText();
    static QString LayersNotLoadedText();
    static QString MusicNotExtractedText();
    static QString MusicUnreadableText(const QString& path);

private:
    IDocumentLayout& Layout() const;
    bool OpenLayoutFile(const QString& path);
    bool OpenWithoutQuestion(const QString& path);
    // The file dialog (CDocFileDialog): save asks where to save, proposed is the name or
    // folder offered. Empty for Cancel.
    QString PromptFileName(bool save, const QString& proposed) const;
    // A fresh name in the temp folder for the music of an opened document.
    QString NextMusicPath();
    // The canvas of a new document: no music, no shapes, the first layer only (once the effect
    // window has been shown; until then none, as at start) and a fresh canvas undo history.
    void ResetCanvas();
    // The music of the document opened before is no one's any more.
    void DropMusic();

    QString m_pathName;
    bool m_modified = false;
    IDocumentLayout* m_layout = nullptr;
    int m_musicSerial = 0;
    // The music file the last open wrote, deleted when a later open replaces it.
    QString m_extractedMusic;
    // The music of the last open that brought music, when it could not be written to a file
    // (the effect window then has no music path); saved while the window has none.
    QByteArray m_heldMusic;
    // The last open stopped because the user cancelled a question (no file fault).
    bool m_openCancelled = false;
};
