#pragma once
// The editor's whole run: start-up, the message loop, exit and a restart when one was asked.
int GlowcastMain(int argc, char** argv);
// Destroys the main window (its destructor decides on a restart after a language change).
void DestroyMainFrame();
