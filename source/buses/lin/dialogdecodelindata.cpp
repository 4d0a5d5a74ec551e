#include "dialogdecodelindata.h"

#include "batchedlogview.h"
#include "filedialogex.h"
#include "ldfbatchdecode.h"
#include "linfileconverter.h"
#include "logfile.h"
#include "prompter.h"
#include "threaddecodelindata.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>

namespace {

// A file of the run as the log names it: its name within the chosen folder,
// in the platform's spelling.
QString shownName(const QString &name)
{
    return QDir::toNativeSeparators(name);
}

} // namespace

DialogDecodeLINData::DialogDecodeLINData(QWidget *parent)
    : WorkDialog(parent)
{
    setupUi();
}

DialogDecodeLINData::~DialogDecodeLINData()
{
    // The window goes while a run is on (its parent is deleted): the worker
    // is told to stop and ends within a few thousand records.
    delete m_thread;
}

void DialogDecodeLINData::setupUi()
{
    setObjectName(QStringLiteral("DialogDecodeLINData"));
    setWindowTitle(tr("LIN数据批量解析转换"));
    resize(598, 402);
    auto *grid = new QGridLayout(this);
    const auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    lineEditLDFFile = line("lineEditLDFFile");
    pushButtonOpenLDFFile = button("pushButtonOpenLDFFile", tr("选择文件"));
    lineEditLINDataFileDir = line("lineEditLINDataFileDir");
    pushButtonSelLINDataDir = button("pushButtonSelLINDataDir", tr("选择目录"));
    lineEditDecodeDataDir = line("lineEditDecodeDataDir");
    pushButtonSelDecodeLINDataDir = button("pushButtonSelDecodeLINDataDir", tr("选择目录"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setValue(0);
    progressBar->setAlignment(Qt::AlignCenter);
    pushButtonStart = button("pushButtonStart", tr("开始转换"));
    textBrowser = new BatchedLogView(this);
    textBrowser->setObjectName(QStringLiteral("textBrowser"));
    grid->addWidget(new QLabel(tr("协议文件(LDF)："), this), 0, 0);
    grid->addWidget(lineEditLDFFile, 0, 1);
    grid->addWidget(pushButtonOpenLDFFile, 0, 2);
    grid->addWidget(new QLabel(tr("LIN数据文件目录："), this), 1, 0);
    grid->addWidget(lineEditLINDataFileDir, 1, 1);
    grid->addWidget(pushButtonSelLINDataDir, 1, 2);
    grid->addWidget(new QLabel(tr("解析后文件目录："), this), 2, 0);
    grid->addWidget(lineEditDecodeDataDir, 2, 1);
    grid->addWidget(pushButtonSelDecodeLINDataDir, 2, 2);
    grid->addWidget(new QLabel(tr("转换进度："), this), 3, 0);
    grid->addWidget(progressBar, 3, 1);
    grid->addWidget(pushButtonStart, 3, 2);
    grid->addWidget(textBrowser, 4, 0, 1, 3);
    QMetaObject::connectSlotsByName(this);
}

void DialogDecodeLINData::on_pushButtonOpenLDFFile_clicked()
{
    FileDialogEx dialog(this, tr("打开LDF文件"), QString(),
                        QStringLiteral("LIN Configuration Description File(*.ldf);;Any file (*)"));
    const QString path = dialog.getOpenFileName();
    if (path.isEmpty())
        return;
    // Cleared first, so that choosing the same file again loads it again.
    lineEditLDFFile->setText(QString());
    lineEditLDFFile->setText(path);
}

void DialogDecodeLINData::on_lineEditLDFFile_textChanged(const QString &text)
{
    if (!QFileInfo(text).isFile())
        return;
    if (!loadLDF(text)) {
        // The box names the LDF that Start decodes with.
        const QSignalBlocker block(lineEditLDFFile);
        lineEditLDFFile->setText(LoadedLDFPath);
    }
}

bool DialogDecodeLINData::loadLDF(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(logData) << "open ldf file error:" << path << file.errorString();
        Prompter::warning(this, tr("警告"), tr("打开文件出错！"));
        return false;
    }
    file.close();
    LDFDecoder decoder(path);
    if (!decoder.valid) {
        qCWarning(logWindow).noquote() << decoder.errorText();
        Prompter::warning(this, tr("警告"), tr("当前文件不是合法的ldf文件，请重新选择正确的文件！"));
        return false;
    }
    LDFFrames = decoder.AllFrames;
    LoadedLDFPath = path;
    if (!decoder.Problems.isEmpty())
        Prompter::warning(this, tr("警告"),
                          tr("LDF文件中有无法解析的内容，这些内容已被忽略：") + QLatin1Char('\n') + decoder.errorText());
    return true;
}

void DialogDecodeLINData::on_pushButtonSelLINDataDir_clicked()
{
    FileDialogEx dialog(this, tr("选择LIN数据目录"), QStringLiteral("./"), QString());
    const QString dir = dialog.getExistingDirectory();
    if (dir.isEmpty())
        return;
    lineEditLINDataFileDir->setText(dir);
    LINDataFiles = LDFBatchDecode::dataFiles(dir);
    qCDebug(logData) << "LIN data files found:" << LINDataFiles;
}

void DialogDecodeLINData::on_pushButtonSelDecodeLINDataDir_clicked()
{
    FileDialogEx dialog(this, tr("选择保存目录"), QStringLiteral("./"), QString());
    const QString dir = dialog.getExistingDirectory();
    if (!dir.isEmpty())
        lineEditDecodeDataDir->setText(dir);
}

void DialogDecodeLINData::log(const QString &text)
{
    textBrowser->appendLine(QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz")) + QStringLiteral("  ") + text);
}

void DialogDecodeLINData::setRunning(bool running)
{
    for (QPushButton *b : {pushButtonOpenLDFFile, pushButtonSelLINDataDir, pushButtonSelDecodeLINDataDir})
        b->setEnabled(!running);
    // The run decodes what the fields said at its start.
    for (QLineEdit *e : {lineEditLDFFile, lineEditLINDataFileDir, lineEditDecodeDataDir})
        e->setReadOnly(running);
    pushButtonStart->setText(running ? tr("取消") : tr("开始转换"));
    pushButtonStart->setEnabled(true);
}

bool DialogDecodeLINData::endWork()
{
    if (!m_thread)
        return true;
    // The run is stopped; the window closes when the worker has ended.
    m_closeWhenDone = true;
    m_thread->requestStop();
    pushButtonStart->setEnabled(false);
    return false;
}

void DialogDecodeLINData::on_pushButtonStart_clicked()
{
    if (m_thread) {
        m_thread->requestStop();
        pushButtonStart->setEnabled(false);
        return;
    }
    if (lineEditLDFFile->text().isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("请选择数据解析协议文件(.ldf)！"));
        return;
    }
    if (lineEditDecodeDataDir->text().isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("请选择解析后的文件输出目录！"));
        return;
    }
    if (lineEditLINDataFileDir->text().isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("请选择LIN数据文件目录！"));
        return;
    }
    // What the fields say now, whether chosen or typed.
    const QString ldfPath = lineEditLDFFile->text().trimmed();
    if (ldfPath != LoadedLDFPath) {
        if (!QFileInfo(ldfPath).isFile()) {
            qCWarning(logData) << "LIN batch decode: no LDF file" << ldfPath;
            Prompter::warning(this, tr("警告"), tr("LDF文件不存在：%1").arg(QDir::toNativeSeparators(ldfPath)));
            return;
        }
        if (!loadLDF(ldfPath))
            return;
    }
    const QString inDir = QDir::cleanPath(lineEditLINDataFileDir->text().trimmed());
    const QString outDir = QDir::cleanPath(lineEditDecodeDataDir->text().trimmed());
    if (!QFileInfo(inDir).isDir()) {
        qCWarning(logData) << "LIN batch decode: no data folder" << inDir;
        Prompter::warning(this, tr("警告"), tr("LIN数据文件目录不存在：%1").arg(QDir::toNativeSeparators(inDir)));
        return;
    }
    if (!QFileInfo(outDir).isDir()) {
        qCWarning(logData) << "LIN batch decode: no output folder" << outDir;
        Prompter::warning(this, tr("警告"), tr("解析后文件目录不存在：%1").arg(QDir::toNativeSeparators(outDir)));
        return;
    }
    // The files the folder holds now: one deleted since the folder was
    // chosen is no part of the run, one added since is.
    LINDataFiles = LDFBatchDecode::dataFiles(inDir);
    if (LINDataFiles.isEmpty()) {
        qCWarning(logData) << "LIN batch decode: no data files in" << inDir;
        Prompter::warning(this, tr("警告"),
                          tr("该目录中没有LIN数据文件（*.asc、*.csv、*.ldat）：%1").arg(QDir::toNativeSeparators(inDir)));
        return;
    }
    m_outputs = LDFBatchDecode::outputNames(LINDataFiles, inDir, outDir);
    m_results = QList<Result>();
    for (int i = 0; i < LINDataFiles.size(); ++i)
        m_results << Result();
    QList<ThreadDecodeLINData::Job> jobs;
    for (int i = 0; i < LINDataFiles.size(); ++i)
        jobs << ThreadDecodeLINData::Job{inDir + QLatin1Char('/') + LINDataFiles.at(i),
                                         outDir + QLatin1Char('/') + m_outputs.at(i)};
    progressBar->setMaximum(1000);
    progressBar->setValue(0);
    m_thread = new ThreadDecodeLINData(jobs, LDFFrames);
    connect(m_thread, &ThreadDecodeLINData::fileStarted, this, &DialogDecodeLINData::onFileStarted);
    connect(m_thread, &ThreadDecodeLINData::fileFinished, this, &DialogDecodeLINData::onFileFinished);
    connect(m_thread, &ThreadDecodeLINData::progressChanged, progressBar, &QProgressBar::setValue);
    connect(m_thread, &QThread::finished, this, &DialogDecodeLINData::onFinished);
    setRunning(true);
    m_thread->start();
}

void DialogDecodeLINData::onFileStarted(int index)
{
    log(tr("从“%1”文件中获取LIN数据...").arg(shownName(LINDataFiles.value(index))));
    log(tr("正在解析数据并写入“%1”文件...").arg(shownName(m_outputs.value(index))));
}

void DialogDecodeLINData::onFileFinished(int index, qint64 records, bool ok, const QString &error)
{
    if (index >= 0 && index < m_results.size())
        m_results[index] = Result{true, ok, records, error};
    if (!ok)
        log(tr("“%1”未能转换：%2").arg(shownName(LINDataFiles.value(index)), error));
    else if (!error.isEmpty())
        log(tr("“%1”已转换 %2 帧报文，但文件有问题：%3").arg(shownName(LINDataFiles.value(index))).arg(records).arg(error));
}

void DialogDecodeLINData::onFinished()
{
    if (!m_thread)
        return;
    const bool stopped = m_thread->stopRequested();
    m_thread->deleteLater();
    m_thread = nullptr;
    setRunning(false);
    if (stopped)
        log(tr("转换已取消。"));
    if (m_closeWhenDone) {
        m_closeWhenDone = false;
        close();
        return;
    }
    reportRun(stopped);
}

void DialogDecodeLINData::reportRun(bool stopped)
{
    QStringList decoded;
    QStringList notDecoded;
    for (int i = 0; i < m_results.size(); ++i) {
        const Result &r = m_results.at(i);
        const QString name = shownName(LINDataFiles.value(i));
        if (r.finished && r.ok) {
            QString line = tr("“%1” → “%2”：%3帧").arg(name, shownName(m_outputs.value(i))).arg(r.records);
            if (!r.error.isEmpty())
                line += QLatin1Char(' ') + tr("（文件有问题：%1）").arg(r.error);
            decoded << line;
        } else if (r.finished) {
            notDecoded << tr("“%1”：%2").arg(name, r.error);
        } else {
            notDecoded << tr("“%1”：%2").arg(name, stopped ? tr("转换已取消，未开始") : tr("未解析"));
        }
    }
    const int total = m_results.size();
    QStringList text;
    if (notDecoded.isEmpty())
        text << tr("数据文件解析完毕！");
    text << tr("已解析%1个文件（共%2个）：").arg(decoded.size()).arg(total);
    text << decoded;
    if (!notDecoded.isEmpty()) {
        text << tr("未解析的文件：");
        text << notDecoded;
    }
    qCDebug(logData).noquote() << "LIN batch decode ended:" << decoded.size() << "of" << total << "decoded";
    if (notDecoded.isEmpty()) {
        progressBar->setValue(progressBar->maximum());
        Prompter::information(this, tr("消息"), text.join(QLatin1Char('\n')));
    } else {
        Prompter::warning(this, tr("警告"), text.join(QLatin1Char('\n')));
    }
}
