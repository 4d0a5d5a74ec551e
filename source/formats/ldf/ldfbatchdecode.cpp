#include "ldfbatchdecode.h"
#include "ldfdecodedwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace LDFBatchDecode {

QStringList dataFiles(const QString &dir)
{
    QDir d(dir);
    d.setNameFilters({QStringLiteral("*.asc"), QStringLiteral("*.csv"), QStringLiteral("*.ldat")});
    d.setFilter(QDir::Files | QDir::Readable);
    d.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QFileInfo &info : d.entryInfoList()) {
        if (info.isFile())
            names << info.fileName();
    }
    return names;
}

QStringList outputNames(const QStringList &inputs, const QString &inputDir, const QString &outputDir)
{
    const QString inCanonical = QFileInfo(inputDir).canonicalFilePath();
    const bool sameFolder =
        QFileInfo(inputDir).absoluteFilePath() == QFileInfo(outputDir).absoluteFilePath() ||
        (!inCanonical.isEmpty() && inCanonical == QFileInfo(outputDir).canonicalFilePath());
    QSet<QString> taken;
    if (sameFolder) {
        for (const QString &name : inputs)
            taken.insert(name);
    }
    QStringList outputs;
    for (const QString &name : inputs) {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot > 0 ? name.left(dot) : name;
        QString candidate = stem + QStringLiteral(".csv");
        for (int n = 2; taken.contains(candidate); ++n)
            candidate = QStringLiteral("%1_%2.csv").arg(stem).arg(n);
        taken.insert(candidate);
        outputs << candidate;
    }
    return outputs;
}

bool writeDecodedFile(const QString &path, const QList<LIN_EX_MSG> &records,
                      const QList<LDFDecoder::LIN_FRAME> &frames, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    LDFDecodedWriter writer(frames, LDFDecodedWriter::BatchStyle);
    QByteArray block = LDFDecodedWriter::header();
    constexpr int kBlockBytes = 1 << 20;
    block.reserve(kBlockBytes + 4096);
    for (const LIN_EX_MSG &m : records) {
        writer.append(m, block);
        if (block.size() >= kBlockBytes) {
            if (file.write(block) != block.size()) {
                if (error)
                    *error = file.errorString();
                return false;
            }
            block.resize(0);
        }
    }
    if (file.write(block) != block.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace LDFBatchDecode
