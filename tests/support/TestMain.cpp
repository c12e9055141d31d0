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
