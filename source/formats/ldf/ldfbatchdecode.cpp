/*
 * Plans and writes the output of a batch decode. dataFiles() supplies names that outputNames()
 * maps to unique targets, and a DecodedFileSink writes one target. Its calls run open(), write()
 * as often as needed, then finish(); text gathers in m_block and drain() moves it to the file. A
 * failed file operation leaves its reason in m_error.
 */
#include "ldfbatchdecode.h"
#include "ldfdecodedwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <vector>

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
    // Absolute paths catch the plain case, canonical ones a link to the same folder. A missing
    // folder has an empty canonical path, so the test for empty keeps two missing folders from
    // passing as one.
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
        // With a.asc and a.csv in one shared folder, a.csv is taken from the start, so a.asc
        // becomes a_2.csv and a.csv becomes a_3.csv.
        for (int n = 2; taken.contains(candidate); ++n)
            candidate = QStringLiteral("%1_%2.csv").arg(stem).arg(n);
        taken.insert(candidate);
        outputs << candidate;
    }
    return outputs;
}

namespace {
constexpr int kBlockBytes = 1 << 20;
}

DecodedFileSink::DecodedFileSink(const QString &path, const QList<LDFDecoder::LIN_FRAME> &frames)
    : m_file(path)
    , m_writer(frames, LDFDecodedWriter::BatchStyle)
{
}

DecodedFileSink::~DecodedFileSink()
{
    abandon();
}

bool DecodedFileSink::open()
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    m_block = LDFDecodedWriter::header();
    m_block.reserve(kBlockBytes + 4096);
    return true;
}

bool DecodedFileSink::drain()
{
    if (m_block.isEmpty())
        return true;
    if (m_file.write(m_block) != m_block.size()) {
        m_error = m_file.errorString();
        return false;
    }
    // resize(0) rather than clear() keeps the reserved memory for the next block.
    m_block.resize(0);
    return true;
}

bool DecodedFileSink::write(const LIN_EX_MSG *records, int count)
{
    if (!m_file.isOpen())
        return false;
    for (int i = 0; i < count; ++i) {
        m_writer.append(records[i], m_block);
        if (m_block.size() >= kBlockBytes && !drain())
            return false;
    }
    // Reached only when the whole batch went through; records the writer skipped are counted too.
    m_records += count;
    return true;
}

bool DecodedFileSink::finish()
{
    if (!m_file.isOpen())
        return false;
    if (!drain()) {
        m_file.discard();
        return false;
    }
    m_file.close();
    if (!m_file.committed()) {
        m_error = m_file.commitError();
        // A failed commit can leave the data under another name; it is removed so that no stray
        // file stays behind.
        if (!m_file.keptAs().isEmpty())
            QFile::remove(m_file.keptAs());
        return false;
    }
    return true;
}

void DecodedFileSink::abandon()
{
    m_file.discard();
}

bool writeDecodedFile(const QString &path, const QList<LIN_EX_MSG> &records,
                      const QList<LDFDecoder::LIN_FRAME> &frames, QString *error)
{
    DecodedFileSink sink(path, frames);
    bool ok = sink.open();
    constexpr int kBatch = 4096;
    for (int i = 0; ok && i < records.size(); i += kBatch) {
        const int n = qMin(kBatch, records.size() - i);
        std::vector<LIN_EX_MSG> batch(records.begin() + i, records.begin() + i + n);
        ok = sink.write(batch.data(), n);
    }
    // finish() is skipped after a failure, and the sink's destructor then discards the file.
    ok = ok && sink.finish();
    if (!ok && error)
        *error = sink.error();
    return ok;
}

} // namespace LDFBatchDecode
