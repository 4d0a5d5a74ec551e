#ifndef TESTENV_H
#define TESTENV_H

#include <QString>

// Prepares the process for a test run before any application object exists:
// a fresh HOME, XDG and temporary folders below one temporary directory, the
// offscreen platform and a UTF-8 locale. The directory is removed at exit.
namespace TestEnv {

// Called by FERRO_TEST_MAIN; safe to call more than once.
void prepare();

// The temporary root that holds HOME, the XDG folders and TMPDIR.
QString root();

// The fresh home folder of this test process.
QString home();

} // namespace TestEnv

// Test main for QtTest programs: prepares the environment, creates a
// QApplication and runs the test object.
#define FERRO_TEST_MAIN(TestObject)                                   \
    int main(int argc, char **argv)                                   \
    {                                                                 \
        TestEnv::prepare();                                           \
        QApplication app(argc, argv);                                 \
        app.setAttribute(Qt::AA_Use96Dpi, true);                      \
        TestObject tc;                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                    \
        return QTest::qExec(&tc, argc, argv);                         \
    }

#endif // TESTENV_H
