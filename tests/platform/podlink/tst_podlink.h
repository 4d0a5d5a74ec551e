#ifndef TST_PODLINK_H
#define TST_PODLINK_H

#include "podlink.h"
#include "podlink_sim.h"

#include <QObject>
#include <QtTest>

// The simulated adapter library: devices and scenarios (tst_podlink.cpp),
// buses, schedules, faults and threads (tst_podlink_bus.cpp), the LIN bus
// rate, UART listening, faults and the default LIN traffic (tst_podlink_lin.cpp),
// the LIN master schedule engine (tst_podlink_linsch.cpp).
class TestPodlink : public QObject
{
    Q_OBJECT

public:
    static const uint32_t kFd = 0x53000101;      // KQV0503, CAN FD + LIN
    static const uint32_t kClassic = 0x43000103; // KQV0403, classic CAN + LIN
    static const uint32_t kNet = 0x55000010;     // KQV0505 behind a gateway

    // Fresh registry with the FD and the classic adapter (opened) on the virtual clock.
    static void twoAdapters(bool open = true);
    // Initialises CAN FD channel ch of kFd at 500k/2M and starts reception.
    static void startFd(int ch);

private slots:
    void init();
    void cleanupTestCase();

    // devices (tst_podlink.cpp)
    void scanUsbAndNetwork();
    void scanWritesAtMostSixtyHandles();
    void openFailures_data();
    void openFailures();
    void createDeviceRejectsBadHandles();
    void deviceInfoBytes();
    void modelTable_data();
    void modelTable();
    void bitTiming_data();
    void bitTiming();
    void userFlash();
    void paramStore();
    void ipConfigAndDigitalIo();
    void channelLockNestsAndBlocksOthers();
    void scenarioDefault();
    void scenarioReach();
    void scenarioMalformed_data();
    void scenarioMalformed();
    void scenarioFromEnvironment();
    void scenarioUnplugs();
    void otherProtocolsKeepSettings();

    // buses and faults (tst_podlink_bus.cpp)
    void canFrameArrivesWithTimeStampAndEcho();
    void classicFramesOnClassicAdapter();
    void receptionNeedsInitAndStart();
    void fdFramesOnClassicChannel();
    void channelModes_data();
    void channelModes();
    void hardwareScheduleParallel();
    void hardwareScheduleSequential();
    void timedSend();
    void linParityAndChecksum_data();
    void linParityAndChecksum();
    void linMasterScheduleAndSlave();
    void linTransferReadAndResponses();
    void faultRules_data();
    void faultRules();
    void partialAccept();
    void unplugReplugReconnect();
    void timedUnplugAndReplug();
    void callLogContents();
    void readCapacityBounds_data();
    void readCapacityBounds();
    void queueOverflowDropsOldest();
    void demoTrafficMatchesDatabases();
    void delayFollowsVirtualClock();
    void concurrentSendAndRead();

    // LIN bus rate and UART listening (tst_podlink_lin.cpp)
    void linTrueBitRate_data();
    void linTrueBitRate();
    void uartListening();
    void linFaultsAsChannelsSeeThem_data();
    void linFaultsAsChannelsSeeThem();
    void linBreakWakeUpAndFaultNode();
    void defaultScenarioLinTraffic();

    // tst_podlink_linsch.cpp
    void linScheduleSlotsBackToBack();
    void linScheduleAnswersAndEndlessRuns();
    void linScheduleFaultHooks();
};

#endif
