#ifndef TST_LINDIALOGS_H
#define TST_LINDIALOGS_H

#include <QObject>
#include <QtTest>

// The LIN bit-rate detection against the simulated adapter
// (tst_autobaudrate.cpp) and the LIN channel settings form
// (tst_linsetting.cpp).
class TestLinDialogs : public QObject
{
    Q_OBJECT

public:
    static const uint32_t kDev = 0x53000201; // KQV0503, LIN channels on buses of their own

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // detection (tst_autobaudrate.cpp)
    void detection_data();
    void detection();
    void candidates_data();
    void candidates();
    void pollingStopsAtFirstAnswer();
    void pidParityMatchesLinRule();
    void listeningVerdict_data();
    void listeningVerdict();
    void failuresEndTheSweep_data();
    void failuresEndTheSweep();
    void stopFinishesTheCandidate();
    void destroyWhileRunning();
    void closingEndsTheSweep_data();
    void closingEndsTheSweep();

    // settings form (tst_linsetting.cpp)
    void showsAndSyncsOneChannel();
    void bitRateText_data();
    void bitRateText();
    void syncsAllChannels();
    void e2ePlugin_data();
    void e2ePlugin();
    void ldfFileChoice_data();
    void ldfFileChoice();
    void ldfPathDebounced();
    void ldfDecoders();
    void rememberedFiles();
    void detectButtonOpensDetection();
};

#endif // TST_LINDIALOGS_H
