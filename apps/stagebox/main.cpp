#include "platform/Allocator.h"
#include "player/window/StageboxApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Frame bodies from the heap, and the heap kept for the next effect opened.
    gc::tuneAllocatorForFrames();
    QApplication app(argc, argv);
    player::CStageboxApp stagebox;
    const QStringList args = QCoreApplication::arguments();
    return stagebox.Run(args.size() > 1 ? args.at(1) : QString());
}
