/*
 * Decodes LIN traces one after the other on a worker thread, streaming the records of each through
 * the LIN file converter into a CSV sink. Each sink that opened is either finished or abandoned,
 * and a failed file is noted while the batch goes on. The stop flag is the link from the owner's
 * thread: the loop tests it between files and the reader gets it through the progress object.
 */
#include "threaddecodelindata.h"

#include "ldfbatchdecode.h"
#include "linfileconverter.h"
#include "logfile.h"

#include <QDebug>

ThreadDecodeLINData::ThreadDecodeLINData(QList<Job> jobs, QList<LDFDecoder::LIN_FRAME> frames, QObject *parent)
    : QThread(parent)
    , m_jobs(std::move(jobs))
    , m_frames(std::move(frames))
{
}

ThreadDecodeLINData::~ThreadDecodeLINData()
{
    // Stopped first: the reader sees the request within a few thousand
    // records.
    requestStop();
    wait();
}

void ThreadDecodeLINData::run()
{
    const int files = m_jobs.size();
    // No real value equals -1, so the first report is emitted even when it is 0; after that, only
    // a changed value crosses threads.
    int lastPermille = -1;
    for (int i = 0; i < files && !m_stop.load(); ++i) {
        const Job &job = m_jobs.at(i);
        emit fileStarted(i);
        LDFBatchDecode::DecodedFileSink sink(job.output, m_frames);
        QString error;
        bool ok = sink.open();
        if (ok) {
            TraceProgress progress(
                [&](qint64 position, qint64 total) {
                    const double part = total > 0 ? double(position) / double(total) : 0.0;
                    // Each file has an equal share whatever its size: with 4 files, the second one
                    // half read gives (1 + 0.5) * 1000 / 4 = 375. The cap keeps a file from
                    // running into the next one's share.
                    const int permille = int((double(i) + qMin(1.0, part)) * 1000.0 / files);
                    if (permille != lastPermille) {
                        lastPermille = permille;
                        emit progressChanged(permille);
                    }
                },
                &m_stop, 0);
            // The records keep their own time stamps: the time cell of a row.
            const TraceReadReport r = LINFileConverter::readTrace(job.input, true, sink, progress);
            // The flag is tested besides the status because a stop can arrive after the reader has
            // returned; the file is then abandoned although it was read.
            if (r.status == TraceReadReport::Cancelled || m_stop.load()) {
                sink.abandon();
                ok = false;
                error = tr("已取消");
            } else if (r.status == TraceReadReport::OpenFailed || r.status == TraceReadReport::SinkFailed) {
                sink.abandon();
                ok = false;
                error = r.status == TraceReadReport::SinkFailed ? sink.error() : tr("无法读取文件");
            } else {
                // Any other status keeps the rows read so far, so fileFinished can carry ok = true
                // together with an error text.
                ok = sink.finish();
                if (!ok)
                    error = sink.error();
                else if (r.status != TraceReadReport::Ok)
                    error = r.detail; // written with what could be read
            }
        } else {
            error = sink.error();
        }
        if (!ok)
            m_failures << job.input;
        else
            ++m_done;
        qCDebug(logData) << "LIN batch decode of" << job.input << "into" << job.output << (ok ? "done:" : "failed:")
                         << sink.records() << "records" << error;
        emit fileFinished(i, sink.records(), ok, error);
        const int permille = (i + 1) * 1000 / files;
        if (permille != lastPermille) {
            lastPermille = permille;
            emit progressChanged(permille);
        }
    }
}
