#ifndef TST_DEVICEBACKEND_H
#define TST_DEVICEBACKEND_H

// The device back end: settings file, per-model mirror, model
// identification, scan thread and time-stamp correction thread, driven
// against the simulated adapter library.

#include <QObject>

class TestDeviceBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Settings file (tst_settings.cpp).
    void settingsEmptyFileClassicDefaults();
    void settingsEmptyFileCanFdDefaults();
    void settingsStoredValues_data();
    void settingsStoredValues();
    void settingsReservedAndErrorBitsAfterLoad();
    void settingsWriteKindSpecificKeys_data();
    void settingsWriteKindSpecificKeys();
    void settingsChannelRanges();
    void settingsRandomRoundTrip_data();
    void settingsRandomRoundTrip();
    void settingsDecoderFilesAndE2E();

    // Model-tag mirror (tst_modeltag.cpp).
    void modelKeyForCases_data();
    void modelKeyForCases();
    void modelTagRestoreForNewDevice();
    void modelTagRestoreRefusedWhenHandleHasKeys();
    void modelTagCopyHexKey();
    void modelTagNullSettings();
    void windowListsRekey();
    void windowListsRekeyEmptyDropsModelLists();
    void windowListsUpdateForDevices();

    // Identification and scan thread (tst_scan.cpp).
    void identifyModel_data();
    void identifyModel();
    void scanNewDevices();
    void scanResetTimestampGate_data();
    void scanResetTimestampGate();
    void scanReopenAndDropUnplugged();
    void scanTwoHandOvers();
    void scanReloadFlag();
    void scanRestoresModelSettingsForNewDevice();
    void scanCapacityClamp();
    void scanFailuresOpenAndInfo();

    // Time-stamp correction thread (tst_correction.cpp).
    void correctionStopTakesEffectAtOnce();
    void correctionStopBeforeStart();
    void correctionStartWhileRunning();
    void correctionRestartAfterStop();
};

#endif // TST_DEVICEBACKEND_H
