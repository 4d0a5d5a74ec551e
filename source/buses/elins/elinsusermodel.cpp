/*
 * Connects the ELINS formatter to the shared register-bus model: the file data owns a formatter
 * built from the settings, and the model uses it for its rows. columnWords() and sampleRow()
 * provide typical and long texts per column, both following the view's ShowMask.
 */
#include "elinsusermodel.h"

#include "elinscodec.h"

#include <QCoreApplication>

#include <cstring>

ElinsFileData::ElinsFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : RegisterBusFileDataOf(fileName, std::make_shared<ElinsFormatter>(setting, devState))
{
}

ElinsUserModel::ElinsUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : RegisterBusModel(fileName, setting, std::make_unique<ElinsFileData>(fileName, devState, setting))
{
}

int ElinsUserModel::dataColumn() const
{
    return ElinsFormatter::columnIndex(setting().ShowMask, ElinsFormatter::ColData);
}

QList<QStringList> ElinsUserModel::columnWords() const
{
    // The command column holds every command's name, the direction column
    // both directions.
    QList<QStringList> words;
    // Stores the texts at the column's position under the current mask; a negative position means
    // the column is not shown, and its texts are dropped.
    const auto put = [&](ElinsFormatter::Column column, const QStringList &texts) {
        const int at = ElinsFormatter::columnIndex(setting().ShowMask, column);
        if (at < 0)
            return;
        // Pads with empty lists up to the position: for column 3 and an empty list, four entries
        // are added so that words[3] exists.
        while (words.size() <= at)
            words << QStringList();
        words[at] = texts;
    };
    QStringList names;
    // Codes that share a name add it just once.
    for (int code = 0; code < 8; ++code) {
        if (!names.contains(ElinsCodec::commandName(code)))
            names << ElinsCodec::commandName(code);
    }
    put(ElinsFormatter::ColCommand, names);
    put(ElinsFormatter::ColDirection, {QCoreApplication::translate("ElinsFormatter", "发送"),
                                       QCoreApplication::translate("ElinsFormatter", "接收")});
    return words;
}

QStringList ElinsUserModel::sampleRow() const
{
    // A 64-byte write with an event text and a long time.
    ELINS_MSG m;
    // Zeroing first keeps fields that are not set below from holding stray values.
    std::memset(&m, 0, sizeof m);
    m.CmdCode = 0x06;
    m.DevID = 0x1F;
    m.RegAddr = 0x7FF;
    m.DataLen = 64;
    std::memset(m.Data, 0xCC, 64);
    m.EventFlag = 0x10;
    const quint64 t = 86399999999ull;
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    QStringList row = fileData()->formatter().cells(m, 0, 0);
    row.prepend(QStringLiteral("10000000"));
    return row;
}
