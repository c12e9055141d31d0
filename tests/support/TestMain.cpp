// Test entry: one application object for the whole executable (offscreen unless the
// environment names a platform), numeric locale "C" as in the programs, and a home folder of
// the build's own, so tests never read or write the user's settings. The application object
// is a QApplication where the tests use widgets (GC_TEST_WIDGETS), a QGuiApplication for the
// libraries that link no widgets.
#ifdef GC_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <clocale>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <gtest/gtest.h>

// Leaks inside system libraries (GL drivers, font configuration, X and D-Bus client
// libraries) that the sanitizer build would report at exit. Never list the project's own code.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLX.so\n"
           "leak:libGL.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// The leak check at exit stops every thread of the process to scan them. With a real X
// connection and the GL driver's threads (the tests that run on the xcb platform) that stop
// has crashed now and then on a loaded machine, after every test of the run had passed. Those
// tests run without the leak check; every other test keeps it.
//
// The sanitizer asks for its options before the C library is set up and before its own shadow
// memory is mapped: getenv() sees no environment yet, and any instrumented access or
// intercepted string function crashes. So the environment the process started with is read
// from /proc with bare system calls, and these two functions are built without the sanitizers.
#define GC_NO_SANITIZE __attribute__((no_sanitize("address", "undefined")))

GC_NO_SANITIZE static bool StartedOnTheXcbPlatform()
{
    static char environ[1 << 20];
    const long fd = syscall(SYS_openat, AT_FDCWD, "/proc/self/environ", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::size_t size = 0;
    while (size < sizeof environ) {
        const long got = syscall(SYS_read, fd, environ + size, sizeof environ - size);
        if (got <= 0)
            break;
        size += std::size_t(got);
    }
    syscall(SYS_close, fd);
    static const char wanted[] = "QT_QPA_PLATFORM=xcb";
    constexpr std::size_t wantedLength = sizeof wanted - 1;
    for (std::size_t at = 0; at < size;) {
        std::size_t length = 0;
        bool same = true;
        for (; at + length < size && environ[at + length] != '\0'; ++length)
            same = same && length < wantedLength && environ[at + length] == wanted[length];
        if (same && length == wantedLength)
            return true;
        at += length + 1;
    }
    return false;
}

extern "C" GC_NO_SANITIZE const char* __asan_default_options()
{
    return StartedOnTheXcbPlatform() ? "detect_leaks=0" : "";
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The software GL renderer draws on the test's own thread: its worker threads, still
    // winding down at exit, can crash the leak checker's stop of all threads on a loaded machine.
    // The pictures are the same either way.
    if (qEnvironmentVariableIsEmpty("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", "0");
#ifdef GC_TEST_HOME
    qputenv("HOME", GC_TEST_HOME);
    qputenv("XDG_CONFIG_HOME", GC_TEST_HOME "/config");
#endif
    TestApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
