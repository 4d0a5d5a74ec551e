#ifndef FORMSIGNALSHOW_H
#define FORMSIGNALSHOW_H

#include "dbcrecords.h"
#include "devstate.h"
#include "podlink_types.h"
#include "signaldecode.h"

#include <QList>
#include <QString>
#include <QWidget>

// What the single-signal windows (lamp, gauge, LCD number) share: the
// signal they show, the device and channel whose batches they take, the
// decoding of every matching frame as it arrives (signaldecode.h), a 100 ms
// refresh timer that shows the newest result, and the closing.
//
// A window shows a DBC signal of CAN and CAN FD frames or an LDF signal of
// LIN frames; the creator connects only the data slot of its bus.
// A matching frame that carries the signal overwrites the result; the
// display changes at most ten times a second, whatever the frame rate.
// Frames whose signal is not selected by its switch leave the result as it
// was. A frame too short for the signal leaves it too, and the window title
// says so (the log names it once) until a frame carries the signal again.
//
// GUI thread only; no locks.
class FormSignalShow : public QWidget
{
    Q_OBJECT

public:
    ~FormSignalShow() override;

    int formIndex = 0;

    const DBC_MESSAGE &message() const { return DBCMsg; }
    const DBC_SIGNAL &dbcSignal() const { return DBCSig; }
    const LDFDecoder::LIN_FRAME &linFrame() const { return LINFrame; }
    const LDFDecoder::LIN_SIGNAL &linSignal() const { return LINSignal; }
    // The name of the signal shown.
    QString signalName() const { return IsLDF ? LINSignal.Name : DBCSig.Name; }
    // True while the last frame that should have carried the signal was too
    // short for it.
    bool signalOutside() const { return OutsideShown; }

signals:
    void windowClosed(int formIndex);

public slots:
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);

protected:
    // DBC signal of a message, for the CAN-port channel `canIndex`.
    FormSignalShow(const DEV_STATE &devState, char canIndex, const DBC_MESSAGE &msg, const DBC_SIGNAL &sig,
                   int protocolIndex, int index, QWidget *parent);
    // LDF signal of a frame, for the LIN-port channel `linIndex`.
    FormSignalShow(const DEV_STATE &devState, char linIndex, const LDFDecoder::LIN_FRAME &frame,
                   const LDFDecoder::LIN_SIGNAL &sig, int index, QWidget *parent);

    // Starts the 100 ms refresh; called by the classes when their form is
    // built.
    void startRefresh();
    // A frame carried the signal: its raw and physical value, and the unit
    // of the range that covered it (LDF signals; null for DBC signals).
    virtual void takeResult(uint64_t raw, double physical, const QString *unit) = 0;
    // The refresh tick: show the newest result.
    virtual void refresh() = 0;

    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    DBC_MESSAGE DBCMsg;
    DBC_SIGNAL DBCSig;
    LDFDecoder::LIN_FRAME LINFrame;
    LDFDecoder::LIN_SIGNAL LINSignal;
    bool IsLDF = false;
    int ProtocolIndex = 0;
    DEV_STATE DevState;
    uint8_t CANIndex = 0;
    uint8_t LINIndex = 0;

private:
    template <class Frame>
    void decodeBatch(int devHandle, char canIndex, const QList<Frame> &frames);
    void setOutside(bool outside, int bytes, uint32_t key);

    int TimerId = 0;
    SignalDecode::DBCSignalDecoder Decoder;
    SignalDecode::LINSignalDecoder LINDecoder;
    bool OutsideShown = false;
    bool OutsideLogged = false;
};

#endif // FORMSIGNALSHOW_H
