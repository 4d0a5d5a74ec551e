#ifndef DIALOGDECODELINDATA_H
#define DIALOGDECODELINDATA_H

#include "ldfdecoder.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;

// "LIN数据批量解析转换": decodes every LIN data file (*.asc, *.csv, *.ldat)
// of a folder with one LDF into one CSV signal table per file, written to an
// output folder. Output names never collide within a batch and never name an
// input; an LDF that fails to load leaves the one loaded before, and its
// path, in place. GUI thread; the log and the progress bar repaint between
// files.
class DialogDecodeLINData : public QDialog
{
    Q_OBJECT

public:
    explicit DialogDecodeLINData(QWidget *parent = nullptr);

    const QList<LDFDecoder::LIN_FRAME> &frames() const { return LDFFrames; }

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

    QLineEdit *lineEditLDFFile = nullptr;
    QPushButton *pushButtonOpenLDFFile = nullptr;
    QLineEdit *lineEditLINDataFileDir = nullptr;
    QPushButton *pushButtonSelLINDataDir = nullptr;
    QLineEdit *lineEditDecodeDataDir = nullptr;
    QPushButton *pushButtonSelDecodeLINDataDir = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *pushButtonStart = nullptr;
    QTextBrowser *textBrowser = nullptr;

    QList<LDFDecoder::LIN_FRAME> LDFFrames;
    QString LoadedLDFPath;
    QStringList LINDataFiles;
};

#endif // DIALOGDECODELINDATA_H
