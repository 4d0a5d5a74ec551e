/*
 * Supplies the general auto-save thread with a format built from a register bus's row formatter,
 * title and device model. The constructor and setDevChannel() both build it in saveFormat(), and
 * setDevChannel() hands over a new one only when the rows would differ.
 */
#include "threadautosaveregisterbus.h"

// The base class is initialised first, so saveFormat() gets `format` before m_format moves it
// away.
ThreadAutoSaveRegisterBus::ThreadAutoSaveRegisterBus(const DEV_STATE &DevState, quint8 Ch,
                                                     const AUTO_SAVE_SETTING &Setting,
                                                     std::shared_ptr<const RegisterBusFormat> format,
                                                     const char *listTitle, BusWriter writer, QObject *parent)
    : ThreadAutoSave(Setting, saveFormat(DevState, format, listTitle, writer), parent)
    , m_dev(DevState)
    , m_channel(Ch)
    , m_format(std::move(format))
    , m_listTitle(listTitle)
    , m_writer(writer)
{
}

std::shared_ptr<const AutoSaveFormat> ThreadAutoSaveRegisterBus::saveFormat(const DEV_STATE &device,
                                                                           std::shared_ptr<const TraceRowFormat> rows,
                                                                           const char *listTitle, BusWriter writer)
{
    const QString model = device.ModelName;
    return AutoSaveFormat::make(rows, model, QString::fromLatin1(listTitle), true,
                                [rows, model, writer](TraceFormat type) { return writer(type, rows, model); });
}

void ThreadAutoSaveRegisterBus::setDevChannel(const DEV_STATE &DevState, quint8 Ch,
                                              std::shared_ptr<const RegisterBusFormat> format)
{
    // Each format from saveFormat() has a new key and so ends a file that holds records; an equal
    // one is therefore not passed on, and the file continues.
    const bool same = m_format && format && DevState.DevHandle == m_dev.DevHandle
                      && DevState.ModelName == m_dev.ModelName && format->sameRowTexts(*m_format);
    m_dev = DevState;
    m_channel = Ch;
    if (!format || same)
        return;
    m_format = std::move(format);
    setFormat(saveFormat(m_dev, m_format, m_listTitle, m_writer));
}
