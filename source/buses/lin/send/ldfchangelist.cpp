#include "ldfchangelist.h"

#include <QSettings>

#include <cmath>

namespace LdfChangeList {

namespace {

const LDFDecoder::LIN_FRAME *frameNamed(const LDFDecoder &ldf, const QString &name)
{
    for (const LDFDecoder::LIN_FRAME &f : ldf.AllFrames)
        if (f.Name == name)
            return &f;
    return nullptr;
}

} // namespace

void write(QSettings &settings, const QString &group, const QList<LDFDecoder::LIN_CHG_FRAME> &list,
           const std::function<QStringList(const LDFDecoder::LIN_CHG_SIGNAL &)> &paramsOf)
{
    settings.remove(group);
    if (list.isEmpty())
        return;
    settings.beginWriteArray(group, list.size());
    for (int i = 0; i < list.size(); ++i) {
        const LDFDecoder::LIN_CHG_FRAME &f = list.at(i);
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("FrameName"), f.Name);
        settings.setValue(QStringLiteral("Timestamp"), uint(f.Msg.Timestamp));
        settings.setValue(QStringLiteral("CheckType"), int(f.Msg.CheckType));
        settings.setValue(QStringLiteral("MsgType"), int(f.Msg.MsgType));
        QList<SigChangeList::StoredSignal> sigs;
        for (const LDFDecoder::LIN_CHG_SIGNAL &s : f.ChgSignals)
            sigs.append({s.Name, s.ChangeType, s.Value, s.realValue, paramsOf ? paramsOf(s) : QStringList()});
        SigChangeList::writeSignals(settings, sigs);
    }
    settings.endArray();
}

QList<Restored> read(QSettings &settings, const QString &group, const LdfSendList::Context &ctx,
                     QStringList *missing)
{
    QList<Restored> out;
    if (!ctx.ldf)
        return out;
    const int n = SigChangeList::cappedSize(settings.beginReadArray(group));
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(i);
        const QString name = settings.value(QStringLiteral("FrameName")).toString();
        const LDFDecoder::LIN_FRAME *frame = frameNamed(*ctx.ldf, name);
        if (!frame) {
            if (missing && !name.isEmpty())
                missing->append(name);
            continue;
        }
        LDFDecoder::LIN_FRAME copy = LdfSendList::entryOf(ctx, *frame, 10, false);
        copy.Msg.Timestamp = settings.value(QStringLiteral("Timestamp"), uint(copy.Msg.Timestamp)).toUInt();
        copy.Msg.CheckType =
            settings.value(QStringLiteral("CheckType"), int(copy.Msg.CheckType)).toInt() != 0 ? 1 : 0;
        const int type = settings.value(QStringLiteral("MsgType"), -1).toInt();
        if (type >= 1 && type <= 4)
            copy.Msg.MsgType = uint8_t(type);
        Restored r;
        r.entry = LDFDecoder::LIN_CHG_FRAME(copy);
        r.stored = SigChangeList::readSignals(settings);
        r.signalsChanged = r.stored.size() != r.entry.ChgSignals.size();
        for (int p = 0; p < r.stored.size() && p < r.entry.ChgSignals.size(); ++p) {
            LDFDecoder::LIN_CHG_SIGNAL &s = r.entry.ChgSignals[p];
            const SigChangeList::StoredSignal &st = r.stored.at(p);
            r.signalsChanged = r.signalsChanged || st.name != s.Name;
            s.Value = st.raw & widthMask(s.Size);
            s.realValue = std::isfinite(st.real) ? st.real : LDFDecoder::rawToPhysical(s);
        }
        LDFDecoder::encodeChgFrameData(r.entry);
        out.append(r);
    }
    settings.endArray();
    return out;
}

} // namespace LdfChangeList
