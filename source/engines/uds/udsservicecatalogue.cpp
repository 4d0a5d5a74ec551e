#include "udsservicecatalogue.h"

#include "logfile.h"

#include <QModelIndex>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItem>
#include <QStandardItemModel>

namespace UdsServiceCatalogue {

namespace {

// Catalogues are small; a larger file is not one.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

QString hexPart(const QString &text)
{
    return text.toUpper().remove(QLatin1String("0X"));
}

// An array used only when it is not empty and its first element is an object.
bool usableArray(const QJsonValue &v, QJsonArray *out)
{
    if (!v.isArray())
        return false;
    *out = v.toArray();
    return !out->isEmpty() && out->at(0).isObject();
}

} // namespace

Result parse(const QByteArray &bytesIn)
{
    Result r;
    QByteArray bytes = bytesIn;
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(QString::fromUtf8(bytes).toUtf8(), &pe);
    if (pe.error != QJsonParseError::NoError || doc.isNull()) {
        r.status = Status::NotJson;
        r.error = pe.error != QJsonParseError::NoError ? pe.errorString() + QStringLiteral(" (offset %1)").arg(pe.offset)
                                                       : QStringLiteral("empty document");
        return r;
    }
    QJsonArray services;
    if (!doc.isObject() || !usableArray(doc.object().value(QLatin1String("services")), &services)) {
        r.status = Status::WrongShape;
        r.error = QStringLiteral("no list of service objects under \"services\"");
        return r;
    }
    for (const QJsonValue &sv : qAsConst(services)) {
        const QJsonObject so = sv.toObject();
        const QJsonValue enable = so.value(QLatin1String("enable"));
        if (!enable.isBool() || !enable.toBool())
            continue;
        Service s;
        s.id = so.value(QLatin1String("id")).toString();
        s.name = so.value(QLatin1String("name")).toString();
        QJsonArray subs;
        if (usableArray(so.value(QLatin1String("subitems")), &subs)) {
            for (const QJsonValue &bv : qAsConst(subs)) {
                const QJsonObject bo = bv.toObject();
                const QJsonValue check = bo.value(QLatin1String("check"));
                s.subItems.append(SubService{bo.value(QLatin1String("number")).toString(),
                                             bo.value(QLatin1String("data")).toString(),
                                             bo.value(QLatin1String("desc")).toString(),
                                             bo.value(QLatin1String("response")).toString().simplified().toUpper(),
                                             check.isBool() && check.toBool()});
            }
        }
        r.services.append(s);
    }
    return r;
}

Result readFile(const QString &path)
{
    Result r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = Status::Unreadable;
        r.error = f.errorString();
        return r;
    }
    if (f.size() > kMaxFileSize) {
        r.status = Status::Unreadable;
        r.error = QStringLiteral("larger than %1 bytes").arg(kMaxFileSize);
        return r;
    }
    const QByteArray bytes = f.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) {
        r.status = Status::Unreadable;
        r.error = QStringLiteral("larger than %1 bytes").arg(kMaxFileSize);
        return r;
    }
    return parse(bytes);
}

QString defaultPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/config/uds_service_editor.json");
}

QString serviceText(const Service &service)
{
    return QStringLiteral("[%1] %2").arg(hexPart(service.id), service.name);
}

QString subServiceText(const SubService &sub)
{
    QString bytes = hexPart(sub.number);
    if (!sub.data.isEmpty())
        bytes += QLatin1Char(' ') + sub.data.toUpper();
    return QStringLiteral("%1 - %2").arg(bytes, sub.desc);
}

Result readToModel(QStandardItemModel *model, const QString &path)
{
    const QIcon serviceIcon(QStringLiteral(":/image/service.png"));
    const QIcon subIcon(QStringLiteral(":/image/sub_service.png"));
    model->appendRow(new QStandardItem(serviceIcon, QCoreApplication::translate("FormCANUDS", "原始报文")));
    qCDebug(logEngine).noquote() << "Reading the UDS service file" << path;
    const Result r = readFile(path);
    switch (r.status) {
    case Status::Unreadable:
        qCWarning(logData).noquote() << "读取UDS服务配置文件错误" << path << r.error;
        return r;
    case Status::NotJson:
        qCWarning(logData).noquote() << "UDS服务文件root格式错误" << path << r.error;
        return r;
    case Status::WrongShape:
        qCWarning(logData).noquote() << "UDS service catalogue" << path << "has no usable services list";
        return r;
    case Status::Ok:
        break;
    }
    for (const Service &s : r.services) {
        auto *row = new QStandardItem(serviceIcon, serviceText(s));
        for (const SubService &sub : s.subItems) {
            auto *item = new QStandardItem(subIcon, subServiceText(sub));
            if (!sub.response.isEmpty()) {
                item->setData(sub.response, ResponseRole);
                item->setData(sub.check, CheckRole);
            }
            row->appendRow(item);
        }
        model->appendRow(row);
    }
    return r;
}

TreeChoice choiceOf(const QModelIndex &index)
{
    TreeChoice c;
    if (!index.isValid() || (!index.parent().isValid() && index.row() == 0))
        return c;
    c.raw = false;
    const QString text = index.data().toString();
    QString sid;
    if (index.parent().isValid()) {
        sid = index.parent().data().toString().mid(1, 2);
        const QStringList parts = text.split(QStringLiteral(" - "));
        c.request = sid + QLatin1Char(' ') + parts.value(0);
        c.name = parts.value(1);
    } else {
        sid = text.mid(1, 2);
        c.request = sid;
        c.name = text.mid(5);
    }
    c.response = QStringLiteral("%1").arg(sid.toUInt(nullptr, 16) + 0x40, 2, 16, QLatin1Char('0')).toUpper();
    const QString carried = index.data(ResponseRole).toString();
    if (!carried.isEmpty()) {
        c.response = carried;
        c.check = index.data(CheckRole).toBool();
    }
    return c;
}

} // namespace UdsServiceCatalogue
