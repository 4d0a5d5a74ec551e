#include "formsignalshow.h"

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

FormSignalShow::~FormSignalShow()
{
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
    if (outside == OutsideShown)
        return;
    OutsideShown = outside;
    if (outside) {
        setWindowTitle(DBCSig.Name + QStringLiteral(" (") + tr("信号超出帧数据") + QLatin1Char(')'));
        if (!OutsideLogged) {
            OutsideLogged = true;
            qWarning().noquote() << QStringLiteral("signal %1 of message %2 lies beyond the %3 data bytes of frame "
                                                   "0x%4; it is not shown")
                                        .arg(DBCSig.Name, DBCMsg.Name)
                                        .arg(bytes)
                                        .arg(key & 0x1FFFFFFF, 0, 16);
        }
    } else {
        setWindowTitle(DBCSig.Name);
    }
}

template <class Frame>
void FormSignalShow::decodeBatch(int devHandle, char canIndex, const QList<Frame> &frames)
{
    if (devHandle != DevState.DevHandle || uint8_t(canIndex) != CANIndex)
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
