/*
 * Decodes one signal from incoming CAN, CAN FD or LIN batches and hands every decoded value to the
 * derived window through takeResult(), while a separate timer calls refresh(). Which constructor
 * ran decides IsLDF, and that flag makes the data slots of the other bus return at once. Frames
 * too short for the signal go to setOutside(), which keeps the window title in step and writes a
 * single log line. The derived class has to call startRefresh() itself, since no constructor here
 * starts the timer.
 */
#include "formsignalshow.h"
#include "logfile.h"

#include <QCloseEvent>
#include <QDebug>
#include <QTimerEvent>

FormSignalShow::FormSignalShow(const DEV_STATE &devState, char canIndex, const DBC_MESSAGE &msg,
                               const DBC_SIGNAL &sig, int protocolIndex, int index, QWidget *parent)
    : QWidget(parent)
    , DBCMsg(msg)
    , DBCSig(sig)
    , ProtocolIndex(protocolIndex)
    , DevState(devState)
    , CANIndex(uint8_t(canIndex))
    , Decoder(msg, sig, protocolIndex)
{
    formIndex = index;
    setWindowTitle(sig.Name);
}

FormSignalShow::FormSignalShow(const DEV_STATE &devState, char linIndex, const LDFDecoder::LIN_FRAME &frame,
                               const LDFDecoder::LIN_SIGNAL &sig, int index, QWidget *parent)
    : QWidget(parent)
    , LINFrame(frame)
    , LINSignal(sig)
    , IsLDF(true)
    , DevState(devState)
    , LINIndex(uint8_t(linIndex))
    , LINDecoder(frame, sig)
{
    formIndex = index;
    setWindowTitle(sig.Name);
}

FormSignalShow::~FormSignalShow()
{
    // TimerId stays 0 until startRefresh() runs, so a window that never started its refresh has
    // nothing to kill.
    if (TimerId)
        killTimer(TimerId);
}

void FormSignalShow::startRefresh()
{
    TimerId = startTimer(100, Qt::CoarseTimer);
}

void FormSignalShow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == TimerId)
        refresh();
    else
        QWidget::timerEvent(event);
}

void FormSignalShow::closeEvent(QCloseEvent *event)
{
    emit windowClosed(formIndex);
    event->accept();
}

void FormSignalShow::setOutside(bool outside, int bytes, uint32_t key)
{
    // Called for each decoded or too short frame, so an unchanged state leaves early and the title
    // is set on a change only.
    if (outside == OutsideShown)
        return;
    OutsideShown = outside;
    if (outside) {
        setWindowTitle(signalName() + QStringLiteral(" (") + tr("信号超出帧数据") + QLatin1Char(')'));
        // OutsideLogged is never cleared: a signal that keeps coming and going is logged once per
        // window. The mask keeps the 29 identifier bits, so a key of 0x98FF1234 is printed as
        // 18ff1234.
        if (!OutsideLogged) {
            OutsideLogged = true;
            qCWarning(logData).noquote() << QStringLiteral("signal %1 of %2 lies beyond the %3 data bytes of frame 0x%4; it is "
                                                   "not shown")
                                        .arg(signalName(), IsLDF ? LINFrame.Name : DBCMsg.Name)
                                        .arg(bytes)
                                        .arg(key & 0x1FFFFFFF, 0, 16);
        }
    } else {
        setWindowTitle(signalName());
    }
}

template <class Frame>
void FormSignalShow::decodeBatch(int devHandle, char canIndex, const QList<Frame> &frames)
{
    if (IsLDF || devHandle != DevState.DevHandle || uint8_t(canIndex) != CANIndex)
        return;
    for (const Frame &frame : frames) {
        uint64_t raw = 0;
        double physical = 0.0;
        switch (Decoder.decode(frame, raw, physical)) {
        case SignalDecode::DBCSignalDecoder::Decoded:
            setOutside(false, 0, 0);
            takeResult(raw, physical, nullptr);
            break;
        case SignalDecode::DBCSignalDecoder::Outside:
            setOutside(true, SignalDecode::frameBytes(frame), SignalDecode::frameKey(frame));
            break;
        // Any other result leaves both the shown value and the title as they are.
        default:
            break;
        }
    }
}

void FormSignalShow::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    decodeBatch(DevHandle, CANIndex, CANFDMsgList);
}

void FormSignalShow::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    decodeBatch(DevHandle, CANIndex, CANMsgList);
}

void FormSignalShow::on_gotNewData(int DevHandle, char linIndex, QList<LIN_EX_MSG> MsgList)
{
    if (!IsLDF || DevHandle != DevState.DevHandle || uint8_t(linIndex) != LINIndex)
        return;
    for (const LIN_EX_MSG &record : MsgList) {
        uint64_t raw = 0;
        switch (LINDecoder.decode(record, raw)) {
        case SignalDecode::LINSignalDecoder::Decoded: {
            setOutside(false, 0, 0);
            double value = 0.0;
            QString unit;
            if (SignalDecode::LINSignalDecoder::displayValue(LINSignal, raw, value, unit))
                takeResult(raw, value, &unit);
            else
                takeResult(raw, value, nullptr);
            break;
        }
        case SignalDecode::LINSignalDecoder::Outside:
            // The low six bits of the PID are the frame identifier and the upper two are parity,
            // so a PID of 0xC1 is reported as frame 1.
            setOutside(true, record.DataLen, record.PID & 0x3F);
            break;
        default:
            break;
        }
    }
}
