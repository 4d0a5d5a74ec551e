#ifndef DEVICESETTINGS_H
#define DEVICESETTINGS_H

// Per-device and per-channel settings in the main settings file.
//
// Keys are group/handle/channel/key: the group names the protocol
// ("CANSetting", "ELINSSetting", "NCANSetting", "UCANSetting", "LINSetting",
// "PWMSetting", "SENTSetting", "SIFSetting", "KWPSetting"), the handle is
// DevHandle in unsigned decimal, the channel a prefix plus the channel number
// counted from 1. Every group is read and written for every existing channel
// of its range, whatever protocol the channel runs; keys of channels beyond
// the device's counts are left untouched.
//
// Each caller passes its own QSettings object (openSettings()); one object is
// never shared between threads.

#include "devstate.h"

class QSettings;

// Reads every channel setting of `devState` from `settings`, with a default
// for every missing key. Needs DevHandle, CANFDSupport and the five channel
// counts of the record. Syncs the object first so that what other objects
// wrote is seen. A value that is not a number keeps the key's default (and
// logs a warning); a number wider than its field keeps its low bits.
// Decoder file names are not read here (loadDevDecoderFiles).
// The CAN timing defaults come from the adapter library's calculation for
// 500 kbit/s nominal and 2 Mbit/s data bit rate.
void readDevSettingsFromFile(QSettings &settings, DEV_STATE *devState);

// Writes every channel setting of `devState` to `settings` and syncs the
// file. RetrySend and the CAN FD timing keys are written for CAN FD devices
// only, NART for classic devices only; the decoder keys only for channels
// that have a decoder. "ErrorType" (error frames received) is written for
// both kinds: a CAN FD device's CANFDConfig.ErrorType, a classic device's
// bit 6 of CANConfig.ModeFlags, which a load puts back.
void saveDevSettingsToFile(QSettings &settings, const DEV_STATE &devState);

// Reads the decoder and plug-in files named for the device's channels: the
// LDF file of each LIN-port channel (its name, for now), the DBC file (with
// its protocol and codec choice) and the E2E plug-in file of each CAN-port
// channel, and the decode file of each SIF channel. A DBC or decode file
// that exists is parsed into a new decoder (the previous one stays with the
// copies that hold it); a missing one leaves the slot empty. Only channels
// below the record's counts are touched.
void loadDevDecoderFiles(QSettings &settings, DEV_STATE *devState);

// A DBC decoder of `path` read as UTF-8 (else GBK), matching J1939 parameter
// group numbers when `j1939` is set. Logs the time the parse took and how
// many problems it found (the decoder logs the problems themselves). An
// empty path gives an empty decoder.
QSharedPointer<DBCDecoder> buildDBCDecoder(const QString &path, bool utf8, bool j1939);

#endif // DEVICESETTINGS_H
