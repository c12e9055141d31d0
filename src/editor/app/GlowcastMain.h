#pragma once
// The editor's whole run: start-up, the message loop, exit and a restart when one was asked.
#include "platform/CommandLine.h"

// The command line first (--help and --version print and end the program before any window).
int GlowcastMain(int argc, char** argv);
// The editor's options and file argument.
gc::CommandLineSyntax EditorCommandLine();
// A file named on the command line, once the main window exists: a missing one is named in a
// message, any other opens as the File menu opens it (a ".scu" or ".cfg" as the layout), and a
// document that opens is shown in the frame view.
void OpenCommandLineFile(const QString& path);
QString CommandLineFileMissingText(const QString& path);
// Destroys the main window (its destructor decides on a restart after a language change).
void DestroyMainFrame();
