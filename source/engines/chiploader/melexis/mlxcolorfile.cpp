#include "mlxcolorfile.h"
#include "textlines.h"

#include "logfile.h"

#include <QDebug>
#include <QFile>

namespace MlxColorFile {

uint16_t number(const QByteArray &field)
{
    bool ok = false;
    const qulonglong v = field.toULongLong(&ok, 0);
    if (ok)
        return uint16_t(v & 0xFFFF);
    // A value beyond 64 bits, or no number at all: take what parses.
    const qlonglong s = field.toLongLong(&ok, 0);
    return ok ? uint16_t(quint64(s) & 0xFFFF) : 0;
}

void parse(const QByteArray &text, MlxColorTable *table)
{
    const QList<QByteArray> lines = TextLines::split(text);
    for (int i = 0; i < 8 && i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        const int nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
        QByteArray compact;
        compact.reserve(line.size());
        for (char c : line)
            if (!QChar::isSpace(uchar(c)))
                compact.append(c);
        qCDebug(logEngine) << compact;
        const QList<QByteArray> fields = compact.split(',');
        if (fields.size() < 3)
            return;
        for (int k = 0; k < 3; ++k)
            table->values[i][k] = number(fields.at(k));
        table->entries = qMax(table->entries, i + 1);
        if (i == 7) {
            table->valid = true;
            qCDebug(logEngine) << "Get Color Data Success!";
        }
    }
}

bool read(const QString &path, MlxColorTable *table, QString *error)
{
    if (path.isEmpty()) {
        qCDebug(logEngine) << "fileName isEmpty";
        if (error)
            *error = QStringLiteral("empty name");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qCDebug(logEngine) << "Open file error";
        if (error)
            *error = f.errorString();
        return false;
    }
    if (f.size() > kMaxBytes) {
        qCWarning(logData) << "colour file too large" << path << f.size();
        if (error)
            *error = QStringLiteral("file too large");
        return false;
    }
    parse(f.read(kMaxBytes), table);
    return true;
}

} // namespace MlxColorFile
