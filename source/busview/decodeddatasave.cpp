/*
 * Writes blocks of text to a file the user picks, from start() until stop() or a failed write, and
 * paces how much of the incoming data is due. firstDue() tells the caller at which row of a batch
 * to begin, and write() takes the resulting text. An open m_file means a save is running; m_due is
 * the gate, opened by the timer or left open when no interval is set.
 */
#include "decodeddatasave.h"

#include "filedialogex.h"
#include "logfile.h"
#include "prompter.h"
#include "safefile.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimerEvent>

DecodedDataSave::DecodedDataSave(QWidget *view, QPushButton *button, QLineEdit *nameField, QSpinBox *interval,
                                 const Style &style)
    : QObject(view)
    , m_view(view)
    , m_button(button)
    , m_name(nameField)
    , m_interval(interval)
    , m_style(style)
{
}

DecodedDataSave::~DecodedDataSave() = default;

bool DecodedDataSave::start(const QByteArray &header)
{
    // A second start is refused and leaves the running save alone.
    if (m_file)
        return false;
    FileDialogEx dialog(m_view, tr("保存数据到文件"), QString(),
                        QStringLiteral("Comma separated value(*.csv);;Text (*.txt);;All Files (*.*)"));
    const QString name = dialog.getSaveFileName();
    if (name.isEmpty())
        return false;
    if (m_name) {
        m_name->setText(name);
        m_name->setEnabled(false);
    }
    auto file = std::make_unique<ReplacingFile>(name);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The reason is copied because the file object is destroyed before the message is built.
        const QString reason = file->errorString();
        qCWarning(logData).noquote() << QStringLiteral("%1: cannot open").arg(QLatin1String(m_style.logName)) << name
                                     << reason;
        file.reset();
        if (m_style.freesNameOnFailure && m_name)
            m_name->setEnabled(true);
        QString text = tr("打开文件出错！");
        if (m_style.namesFailedFile)
            text += QStringLiteral("\n%1\n%2").arg(name, reason);
        Prompter::warning(m_view, tr("警告"), text);
        return false;
    }
    m_file = std::move(file);
    const int interval = m_interval ? m_interval->value() : 0;
    // With an interval of 500 the first rows are due after about 500 ms; with 0, or without an
    // interval field, each batch is due at once.
    if (interval > 0) {
        startTimerOf(interval);
        m_due = false;
    } else {
        m_due = true;
    }
    // A failed write has already called stop(), which freed the widgets and the timer, so nothing
    // is left to undo.
    if (!write(header))
        return false;
    if (m_button)
        m_button->setText(tr("停止保存"));
    updateWorkLock(true);
    return true;
}

void DecodedDataSave::stop(bool report)
{
    if (m_file) {
        // Moving the file out clears m_file first, so a write() or stop() that arrives while the
        // warning is open finds no file.
        const std::unique_ptr<ReplacingFile> file = std::move(m_file);
        file->close();
        if (!file->committed()) {
            const QString failure = file->failureText();
            qCWarning(logData).noquote() << QStringLiteral("%1: data not saved to").arg(QLatin1String(m_style.logName))
                                         << file->targetName() << failure;
            if (report)
                Prompter::warning(m_view, tr("警告"),
                                  tr("写入文件出错！") + QStringLiteral("\n%1\n%2").arg(file->targetName(), failure));
        }
    }
    killTimerOf();
    m_due = false;
    showIdle();
}

void DecodedDataSave::showIdle()
{
    if (m_name)
        m_name->setEnabled(true);
    if (m_button)
        m_button->setText(tr("保存数据"));
    updateWorkLock(false);
}

void DecodedDataSave::intervalChanged(int ms)
{
    // A new positive interval restarts the period from now but keeps m_due, so rows already due
    // are not held back.
    if (ms <= 0) {
        m_due = true;
        killTimerOf();
    } else {
        startTimerOf(ms);
    }
}

int DecodedDataSave::firstDue(int count)
{
    // Returning count means no row is due.
    if (!m_file || !m_due || count <= 0)
        return count;
    const bool paced = m_interval && m_interval->value() > 0;
    // One batch uses up the tick; without pacing the gate stays open.
    if (paced)
        m_due = false;
    // The interval swaps the two modes. For 20 rows, WholeOrLast gives 0 (all rows) without an
    // interval and 19 (the last row) with one; the other pacing gives 19 and 0.
    const bool whole = (m_style.pacing == Pacing::WholeOrLast) != paced;
    return whole ? 0 : count - 1;
}

bool DecodedDataSave::write(const QByteArray &block)
{
    if (!m_file)
        return false;
    // An empty block counts as written, while a short write counts as a failure.
    if (block.isEmpty() || m_file->write(block) == block.size())
        return true;
    qCWarning(logData).noquote() << QStringLiteral("%1: writing").arg(QLatin1String(m_style.logName))
                                 << m_file->targetName() << "failed:" << m_file->errorString();
    // Comes after the log line, which still needs m_file. From here on write() returns false until
    // the next start().
    stop();
    return false;
}

void DecodedDataSave::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId)
        m_due = true;
    else
        QObject::timerEvent(event);
}

void DecodedDataSave::startTimerOf(int ms)
{
    // Keeps at most one timer alive, since timerEvent() knows a single id.
    killTimerOf();
    m_timerId = startTimer(ms, Qt::CoarseTimer);
}

void DecodedDataSave::killTimerOf()
{
    if (m_timerId) {
        killTimer(m_timerId);
        // Zero means no timer, which makes repeated calls harmless and keeps a reused id from
        // matching.
        m_timerId = 0;
    }
}
