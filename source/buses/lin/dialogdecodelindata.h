#ifndef DIALOGDECODELINDATA_H
#define DIALOGDECODELINDATA_H

#include "ldfdecoder.h"

#include "workdialog.h"

#include <QList>
#include <QStringList>

class QLineEdit;
class ThreadDecodeLINData;
class QProgressBar;
class QPushButton;
class BatchedLogView;

// "LIN数据批量解析转换": decodes every LIN data file (*.asc, *.csv, *.ldat)
// of a folder with one LDF into one CSV signal table per file, written to an
// output folder. The three paths are chosen by their buttons or typed; Start
// takes what the fields say then: the LDF named there (loaded again when it
// is not the one loaded), the data files the folder holds at that moment,
// and an output folder that exists. Output names never collide within a
// batch and never name an input; an LDF that fails to load leaves the one
// loaded before, and its path, in place. The run ends with one message that
// names every file: decoded (into which file, how many frames, a problem
// the reader met), or not decoded and why (the reader's or writer's
// reason, cancelled while it was decoded, not begun because the run was
// stopped). The files are decoded by a worker thread
// (ThreadDecodeLINData) as streams; meanwhile the choosers are disabled and
// the start button reads "取消" and stops the run. Every way the window goes
// away while it runs (close button, Esc: WorkDialog) stops the run first, and
// the window closes when the worker has ended; the program's end sees the
// run (RunningWork).
class DialogDecodeLINData : public WorkDialog
{
    Q_OBJECT

public:
    explicit DialogDecodeLINData(QWidget *parent = nullptr);

    ~DialogDecodeLINData() override;

    const QList<LDFDecoder::LIN_FRAME> &frames() const { return LDFFrames; }
    bool isRunning() const { return m_thread != nullptr; }
    bool hasRunningWork() const override { return isRunning(); }

protected:
    // A run is asked to stop and the window goes once it has ended (false
    // until then).
    bool endWork() override;

private slots:
    void on_pushButtonOpenLDFFile_clicked();
    void on_lineEditLDFFile_textChanged(const QString &text);
    void on_pushButtonSelLINDataDir_clicked();
    void on_pushButtonSelDecodeLINDataDir_clicked();
    void on_pushButtonStart_clicked();

private:
    void setupUi();
    bool loadLDF(const QString &path);
    void log(const QString &text);
    void setRunning(bool running);
    void onFileStarted(int index);
    void onFileFinished(int index, qint64 records, bool ok, const QString &error);
    void onFinished();
    // The end message: every file of the run, decoded or not and why.
    void reportRun(bool stopped);

    // What became of one file of the run.
    struct Result
    {
        bool finished = false; // its end was reported
        bool ok = false;
        qint64 records = 0;
        QString error;
    };

    QLineEdit *lineEditLDFFile = nullptr;
    QPushButton *pushButtonOpenLDFFile = nullptr;
    QLineEdit *lineEditLINDataFileDir = nullptr;
    QPushButton *pushButtonSelLINDataDir = nullptr;
    QLineEdit *lineEditDecodeDataDir = nullptr;
    QPushButton *pushButtonSelDecodeLINDataDir = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *pushButtonStart = nullptr;
    BatchedLogView *textBrowser = nullptr;

    QList<LDFDecoder::LIN_FRAME> LDFFrames;
    QString LoadedLDFPath;
    QStringList LINDataFiles;
    QStringList m_outputs;
    QList<Result> m_results;
    ThreadDecodeLINData *m_thread = nullptr;
    bool m_closeWhenDone = false;
};

#endif // DIALOGDECODELINDATA_H
