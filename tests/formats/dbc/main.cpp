/*
 * Builds the program entry point that runs the TestDBC tests.
 */
#include "testenv.h"
#include "tst_dbc.h"

#include <QApplication>
#include <QtTest>

FERRO_TEST_MAIN(TestDBC)
