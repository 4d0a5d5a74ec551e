#include "testenv.h"
#include <QtTest>
class TestSentSend : public QObject
{
    Q_OBJECT
};
FERRO_TEST_MAIN(TestSentSend)
#include "tst_sent_send.moc"
