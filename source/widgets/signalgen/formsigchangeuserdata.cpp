/*
 * Edits a free sequence of values as text and moves that text to and from files. The text is the
 * master copy: typing, an import and restoreParams() change the editor, whose change slot parses
 * it into valueList and signals. Export writes the editor's text, and import replaces it only
 * after the whole file has passed its checks. File errors are logged and shown to the user, and
 * leave the sequence as it was.
 */
#include "formsigchangeuserdata.h"
#include "logfile.h"

#include "filedialogex.h"
#include "prompter.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>

namespace {

const char kFilter[] = "Comma separated value(*.csv);;Text (*.txt);;Any file (*)";

} // namespace

FormSigChangeUserData::FormSigChangeUserData(double min, double max, QWidget *parent)
    : SigChangeForm(0, parent)
{
    setObjectName(QStringLiteral("FormSigChangeUserData"));
    resize(400, 163);
    textEditValueList = new QTextEdit(this);
    textEditValueList->setObjectName(QStringLiteral("textEditValueList"));
    QHBoxLayout *row = addRow(0, tr("值序列："), textEditValueList);
    // addRow() puts the label in first, so item 0 is the label; top alignment keeps it beside the
    // first line of the tall editor.
    row->setAlignment(row->itemAt(0)->widget(), Qt::AlignLeft | Qt::AlignTop);
    addLimitRows(2, tr("最大值："), 1, tr("最小值："));

    auto *buttons = new QHBoxLayout;
    // The expanding spacer takes the free width and pushes both buttons to the right.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *importButton = new QPushButton(tr("导入"), this);
    importButton->setObjectName(QStringLiteral("pushButtonImport"));
    auto *exportButton = new QPushButton(tr("导出"), this);
    exportButton->setObjectName(QStringLiteral("pushButtonExport"));
    buttons->addWidget(importButton);
    buttons->addWidget(exportButton);
    gridLayout->addLayout(buttons, 3, 0);
    // Runs last because it connects slots by object name: an editor or button created after it
    // would stay unconnected.
    finishSetup(min, max);
}

void FormSigChangeUserData::fillParameters(SigGen::Params &p) const
{
    p.valueList = valueList;
}

void FormSigChangeUserData::on_textEditValueList_textChanged()
{
    // The limits used are the members, so restoreParams() needs the limit entries ahead of the
    // text; saveParams() writes them in that order.
    valueList = SigGen::parseSequence(textEditValueList->toPlainText(), minValue, maxValue);
    emit valueChanged();
}

void FormSigChangeUserData::on_pushButtonExport_clicked()
{
    FileDialogEx dialog(this, tr("保存文件"), QString(), QLatin1String(kFilter));
    const QString name = dialog.getSaveFileName();
    if (name.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed export
    // leaves an existing file untouched.
    QSaveFile file(name);
    const QByteArray bytes = SigGen::sequenceFileBytes(textEditValueList->toPlainText(), name);
    // The tests run in this order and stop at the first failure: after a short write commit() is
    // not reached, and the partial data is dropped.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(logData) << "sequence export failed:" << name << file.errorString();
        Prompter::warning(this, tr("警告"), tr("无法写入文件") + QStringLiteral(":") + name);
    }
}

void FormSigChangeUserData::on_pushButtonImport_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(), QLatin1String(kFilter));
    const QString name = dialog.getOpenFileName();
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(logData) << "sequence import failed:" << name << file.errorString();
        Prompter::warning(this, tr("警告"), tr("无法打开文件") + QStringLiteral(":") + name);
        return;
    }
    // A sequence is a line of numbers; a file of many megabytes is no
    // sequence, and reading it whole would freeze the editor.
    constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    // Checked before readAll() so that a huge file is not loaded at all. A file of exactly
    // 16777216 bytes still passes.
    if (file.size() > kMaxBytes) {
        Prompter::warning(this, tr("警告"), tr("文件过大，不是数值序列文件") + QStringLiteral(":") + name);
        return;
    }
    QList<FileLineError> errors;
    const QString text = SigGen::sequenceFromFileBytes(file.readAll(), name, &errors);
    if (!errors.isEmpty()) {
        // Nothing is taken from a file that is not all text: what came
        // before a broken line is no sequence of its own.
        const QString report = FileLineErrors::report(name, errors);
        // noquote() logs the report as it reads, without added quotes or escaped characters.
        qCWarning(logData).noquote() << "sequence import refused:" << report;
        Prompter::warning(this, tr("警告"), report);
        return;
    }
    // Replacing the text runs the change slot, which fills valueList and emits valueChanged();
    // nothing more is needed here.
    textEditValueList->setPlainText(text);
}
