#include "pwmcapturefile.h"

#include "csvtext.h"

#include <QCoreApplication>

namespace PwmCapture {

const char *const kMagic = "QUELLAN PWM List Data V1.0";

namespace {
constexpr int kBlockBytes = 64 * 1024;
} // namespace

QByteArray header()
{
    QByteArray h("\xEF\xBB\xBF");
    h += kMagic;
    h += '\n';
    // The column titles are one text in the catalogues; each title is a cell.
    h += csvLine(QCoreApplication::translate("DialogPWMSniffer", "低电平时间(us),高电平时间(us),频率(Hz),占空比(%)")
                     .split(QLatin1Char(',')))
             .toUtf8();
    h += '\n';
    return h;
}

QByteArray numberText(double v)
{
    return QByteArray::number(v, 'g', 6);
}

Period periodOf(uint16_t low, uint16_t high, int stepUs)
{
    Period p;
    const double step = stepUs > 0 ? stepUs : 1;
    const double total = double(low) + double(high);
    if ((low == 0 && high == 0xFFFF) || (high == 0 && low == 0xFFFF)) {
        p.steady = true;
        p.high = low == 0;
        p.dutyPercent = p.high ? 100.0 : 0.0;
    } else if (total > 0) {
        p.frequencyHz = 1000000.0 / (step * total);
        p.dutyPercent = double(high) * 100.0 / total;
    }
    p.spanMs = 5.0 * step * total / 1000.0;
    return p;
}

void appendRow(QByteArray &out, uint16_t low, uint16_t high, int stepUs)
{
    const int step = stepUs > 0 ? stepUs : 1;
    const int total = int(low) + int(high);
    QList<QByteArray> cells{QByteArray::number(qint64(low) * step), QByteArray::number(qint64(high) * step)};
    if (total == 0)
        cells << "0" << "0";
    else
        cells << numberText(1000000.0 / (double(step) * double(total))) << numberText(double(high) * 100.0 / double(total));
    out += csvLine(cells);
    out += '\n';
}

bool CaptureWriter::open(const QString &path, QString *error)
{
    cancel();
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        if (error)
            *error = file->errorString();
        return false;
    }
    m_file = std::move(file);
    m_buffer = header();
    m_rows = 0;
    m_failed = false;
    m_error.clear();
    m_lastStep = -1;
    return flush(error);
}

bool CaptureWriter::addRow(uint16_t low, uint16_t high, int stepUs)
{
    if (!m_file || m_failed)
        return false;
    const uint32_t key = uint32_t(low) | uint32_t(high) << 16;
    if (key != m_lastKey || stepUs != m_lastStep) {
        m_lastRow.clear();
        appendRow(m_lastRow, low, high, stepUs);
        m_lastKey = key;
        m_lastStep = stepUs;
    }
    m_buffer += m_lastRow;
    ++m_rows;
    if (m_buffer.size() >= kBlockBytes)
        return flush();
    return true;
}

bool CaptureWriter::flush(QString *error)
{
    if (!m_file)
        return false;
    if (!m_failed && !m_buffer.isEmpty()) {
        if (m_file->write(m_buffer) != m_buffer.size() || !m_file->flush()) {
            m_failed = true;
            m_error = m_file->errorString();
        }
        m_buffer.clear();
    }
    if (m_failed && error)
        *error = m_error;
    return !m_failed;
}

bool CaptureWriter::commit(QString *error)
{
    if (!m_file)
        return false;
    const bool written = flush(error);
    bool ok = false;
    if (written) {
        ok = m_file->commit();
        if (!ok && error)
            *error = m_file->errorString();
    } else {
        m_file->cancelWriting();
    }
    m_file.reset();
    m_buffer.clear();
    return ok;
}

void CaptureWriter::cancel()
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
    m_buffer.clear();
}

} // namespace PwmCapture
