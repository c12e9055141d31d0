#pragma once
// The messages the layout's file operations report. The logic returns one of these; the
// window that started the operation shows LayoutMsgText of it (the logic opens no box).
#include <QString>

enum class LayoutMsg {
    None,
    // "The file or the file version is not supported!" (text table): a layout file whose head,
    // version or body is not one the reader takes.
    UnsupportedFile,
    // "May save the path does not exist,Write *.cfg file fail!": a controller file not written
    // into a folder that is not there.
    CfgWriteFail,
    // "Write *.cfg file fail!": a controller file not written into a folder that is there (a
    // full disk, a read-only file system: the reason goes with the message).
    CfgWriteFailInFolder,
    // "Save file fail!": the layout file itself not written.
    SaveFail,
    // "Write file fail!": the pin-set library not written.
    PinSetWriteFail,
    // The pin-set table holds 256 sets; no more can be added.
    PinSetTableFull,
    // "Type of control can not be empty, ..." (text table): applying port settings without an
    // IC type.
    NoControlType,
    // Applying port settings without a pin set of the table.
    NoPinSet,
    // "Write file fail!": a file of the display-module library or the controller test data
    // not written.
    WriteFileFail,
    // A layout grid past the limits (layout::GridSizeFits); the text names them.
    GridTooLarge,
    // "Open file fail!": a layout file that cannot be opened or read.
    OpenFail,
};

// The text for a message in the editor's language ("" for None).
QString LayoutMsgText(LayoutMsg m);

// The refusal of a grid of cols x rows that GridSizeFits refuses: the size and the limit it
// passes (the cells a side, or the cells in all).
QString GridTooLargeText(double cols, double rows);
