// The signal-change send page's list file ("CANSendList.ini", which a user
// may copy from elsewhere): the stored entries under a key, read back
// against a database, and the pattern steps of what was restored.
#include "dbcchange.h"

#include "fuzzscratch.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstddef>
#include <cstdint>

namespace {

const DBCDecoder &database()
{
    static DBCDecoder db = [] {
        DBCDecoder d = DBCDecoder::fromData("BO_ 256 A: 8 E\n SG_ S : 0|16@1+ (0.25,0) [0|100] \"\" T\n"
                                            " SG_ G : 16|8@1- (0.5,-3) [-10|50] \"\" T\n"
                                            "BO_ 1280 B: 64 E\n SG_ M M : 7|8@0+ (1,0) [0|255] \"\" T\n"
                                            " SG_ W m1 : 500|40@1- (1,0) [0|0] \"\" T\n");
        d.FileName = QStringLiteral("demo.dbc");
        return d;
    }();
    return db;
}

QString scratchFile()
{
    static const QString path = fuzzScratchFile(QStringLiteral("dbcchangelist.ini"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile f(scratchFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QSettings settings(scratchFile(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    const QList<DbcChange::StoredEntry> stored = DbcChange::readList(settings, QStringLiteral("SendList_1_0_demo"));
    QStringList missing;
    QList<DBC_CHG_MESSAGE> list = DbcChange::restoreEntries(stored, database(), &missing);
    QRandomGenerator rng{quint32(size)};
    for (DBC_CHG_MESSAGE &e : list) {
        for (DBC_CHG_SIGNAL &s : e.chgSignals) {
            s.params.type = s.changeType;
            s.params.minValue = s.Min;
            s.params.maxValue = s.Max;
            s.params.diffValue = s.realValue;
        }
        DbcChange::stepEntry(e, rng);
        DbcChange::dataBytesText(e);
    }
    DbcChange::mergeRunning(list, list);
    return 0;
}
