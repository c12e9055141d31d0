#pragma once
// What the frame model asks of the editor's windows: the memory message, the frame bar's
// set combo and frame-number edit, the repaint after a set is selected, and the document's
// modified mark. The main window installs its implementation; until then (and in tests) the
// default does nothing. The model itself never shows anything. Progress of long work goes
// through gc::reportProgress.
class IFrameModelUi {
public:
    virtual ~IFrameModelUi() = default;

    // Memory is short: the text table's "System has insufficient memory space available, the
    // data can no longer continue to increase!" is to be shown in a message box.
    virtual void ShowMemoryShortMessage() {}
    // A set was appended (1-based set number): the set combo gets its entry and selects it.
    virtual void OnFrameSetAdded(int setNumber) {}
    // One set was deleted: the set combo loses its last entry and shows entry 0.
    virtual void OnFrameSetRemoved() {}
    // All sets were deleted: the set combo is emptied.
    virtual void OnFrameSetsCleared() {}
    // A set was selected (0-based): the frame-number edit shows 1 and the shown view redraws
    // (layout view and effect window invalidate, the frame view fits itself to the window).
    virtual void OnFrameSetSelected(int index) {}
    // The document's content changed (its frame sets, their frames, the canvas, its layers or
    // its music): the document is marked modified and the title shows it. Reached through
    // NoteDocumentChanged only.
    virtual void OnDocumentChanged() {}
    // A frame set now belongs to another layout file: a change of a document that holds work
    // (one with a file or with changes); the untitled document nobody changed stays as it is,
    // since nothing of the user's is in it. Reached through NoteSetLayoutChanged only.
    virtual void OnSetLayoutChanged() {}
};

// Installs the implementation (not owned; null restores the do-nothing default).
void SetFrameModelUi(IFrameModelUi* ui);
IFrameModelUi& FrameModelUi();

// Every change of the document's content ends here: the frame manager for the set list, the
// frame history for every recorded (or refused) frame step, the canvas for its edits, and the
// edits that record no step. Delivered to the installed window interface unless the document
// itself is being made or read (DocumentLoadScope).
void NoteDocumentChanged();
// A set's layout path was changed (Return to Frames); delivered as NoteDocumentChanged is.
void NoteSetLayoutChanged();

// While one lives, NoteDocumentChanged delivers nothing: the document's own New and Open
// replace the content and end unmodified. Scopes nest.
class DocumentLoadScope {
public:
    DocumentLoadScope();
    ~DocumentLoadScope();
    DocumentLoadScope(const DocumentLoadScope&) = delete;
    DocumentLoadScope& operator=(const DocumentLoadScope&) = delete;
};
