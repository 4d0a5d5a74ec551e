#include "tst_devicebackend.h"

#include "testenv.h"

#include <QApplication>
#include <QtTest>

FERRO_TEST_MAIN(TestDeviceBackend)
