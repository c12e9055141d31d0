#pragma once
// The frame view's tools (FrameViewTools) as the editor wires them: the frame tools behind its
// commands, the Color and Design panels, the frame-range and row-and-column dialogs and its
// right-click menu. Installed once at start, before any frame view takes a command.
void InstallFrameViewTools();
