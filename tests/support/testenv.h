#ifndef TESTENV_H
#define TESTENV_H

#include <QByteArray>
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

// A file that exists and is neither a library nor any file the program
// reads: a line of C++ source.
QString plainTextFile();

// The result of a test program: its QtTest result, or a failure when the
// program made a table-driven connection that could not be made (see
// wiringcheck.h), whatever its test functions checked.
int finish(int testResult);

// Tells finish() that the program provokes `count` more wiring faults on
// purpose (a test of the fault reporting itself).
void expectWiringFaults(int count);

// True when a test must not go without its oracle (an independent tool it
// compares with: python-can, canmatrix, scapy, srecord, ...): the
// environment variable FERRO_REQUIRE_ORACLES is set and not "0". CI sets it
// (tools/test.sh).
bool oraclesRequired();

} // namespace TestEnv

// Ends a test whose oracle is missing: a failure when oracles are required
// (CI), else a skip; both name what is missing.
#define FERRO_ORACLE_MISSING(what)                                                                      \
    do {                                                                                                \
        const QByteArray ferroOracleText = QByteArray("oracle missing: ") + QByteArray(what);            \
        if (TestEnv::oraclesRequired())                                                                 \
            QFAIL(ferroOracleText.constData());                                                         \
        QSKIP(ferroOracleText.constData());                                                             \
    } while (false)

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
        return TestEnv::finish(QTest::qExec(&tc, argc, argv));        \
    }

#endif // TESTENV_H
