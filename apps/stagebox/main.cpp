#include "platform/Allocator.h"
#include "platform/CommandLine.h"
#include "player/window/StageboxApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // --help and --version end here, before any window.
    if (const auto exitCode = gc::handleCommandLine(player::StageboxCommandLine(), argc, argv))
        return *exitCode;
    // Frame bodies from the heap, and the heap kept for the next effect opened.
    gc::tuneAllocatorForFrames();
    QApplication app(argc, argv);
    player::CStageboxApp stagebox;
    return stagebox.Run(gc::parseCommandLine(player::StageboxCommandLine(), QCoreApplication::arguments()).file);
}
