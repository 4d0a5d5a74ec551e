// The list actions of the PWM list output window (select, move, delete,
// clear, import, export) and its "写入设备".
#include "dialogpwmlistout.h"
#include "logfile.h"

#include "filedialogex.h"
#include "podlink.h"
#include "prompter.h"
#include "deviceservice.h"
#include "userflashprompt.h"
#include "pwmimage.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QPushButton>
#include "sendlistmodel.h"

// The tick is one of the fields that rows() collects, so a change of selection also rewrites the
// temporary list.
void DialogPWMListOut::ActSelectAll_triggered()
{
    m_model->checkAll();
    saveTempList();
}

// Inverts the ticks instead of clearing them: with rows 1 and 3 of three ticked, only row 2 is
// ticked afterwards.
void DialogPWMListOut::ActUnSelectAll_triggered()
{
    m_model->invertChecks();
    saveTempList();
}

void DialogPWMListOut::ActMoveUp_triggered()
{
    // Each block of ticked rows moves up one place past the row above it,
    // in place.
    if (m_model->moveCheckedUp())
        saveTempList();
}

void DialogPWMListOut::ActMoveDown_triggered()
{
    // The model's answer tells whether anything moved; without a move the file already matches the
    // table and is not rewritten.
    if (m_model->moveCheckedDown())
        saveTempList();
}

void DialogPWMListOut::ActDelete_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要删除选中行消息？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_model->removeChecked();
    // Removing rows shifts the numbers of the rows below, so the remembered number may name
    // another row. With -1, markRow has no earlier row to clear.
    m_markedRow = -1;
    saveTempList();
}

void DialogPWMListOut::ActClearAll_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要清空列表中的所有数据？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The empty list is saved too, so the next window that loads the temporary file starts without
    // rows.
    setRows({});
    saveTempList();
}

void DialogPWMListOut::ActExport_triggered()
{
    FileDialogEx dialog(this, tr("保存列表文件"), QString(), QStringLiteral("PWM List File (*.pwmlist);;Any file (*)"));
    // A chosen name that lacks the suffix gets it appended, whichever file filter is selected. The
    // comparison is case-sensitive.
    const QString name = dialog.getSaveFileName([](QString n) {
        if (!n.endsWith(QLatin1String(PwmListFile::kSuffix)))
            n += QLatin1String(PwmListFile::kSuffix);
        return n;
    });
    if (name.isEmpty())
        return;
    QString error;
    if (!PwmListFile::write(name, rows(), &error)) {
        qCDebug(logWindow) << "PWM list not written:" << name << error;
        Prompter::warning(this, tr("警告"), tr("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(name), error));
    }
}

void DialogPWMListOut::ActImport_triggered()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QString(), QStringLiteral("PWM List File (*.pwmlist);;Any file (*)"));
    const QString name = dialog.getOpenFileName();
    if (name.isEmpty())
        return;
    loadListFromFile(name, true);
}

// Serves both the constructor, which reads the temporary list, and the import. `tell` silences
// only a file that cannot be opened; a wrong file type, rows left out and refused lines are
// reported in either case. The table is replaced only after both status checks, so a refused file
// leaves the present rows as they are.
void DialogPWMListOut::loadListFromFile(const QString &fileName, bool tell)
{
    const PwmListFile::Loaded l = PwmListFile::read(fileName);
    const QString shown = QDir::toNativeSeparators(fileName);
    if (l.status == ListFile::Status::CannotOpen) {
        if (tell)
            Prompter::warning(this, tr("警告"), tr("无法打开文件“%1”！").arg(shown));
        return;
    }
    if (l.status == ListFile::Status::WrongMagic) {
        qCDebug(logWindow) << "Not a PWM list file:" << fileName;
        Prompter::warning(this, tr("警告"), ListFile::refusal(fileName, l.status, l.reason));
        return;
    }
    // Rows that were read are taken even if other lines were refused. The two messages below are
    // independent and can both appear for one file.
    setRows(l.rows);
    if (l.rowsLeftOut > 0)
        Prompter::warning(this, tr("警告"),
                          tr("列表最多%1行，文件“%2”中其余的%3行没有载入！")
                              .arg(PwmListFile::kMaxRows)
                              .arg(shown)
                              .arg(l.rowsLeftOut));
    if (!l.errors.isEmpty()) {
        // The lines that were not read, with why.
        const QString text = FileLineErrors::report(fileName, l.errors);
        qCWarning(logWindow).noquote() << "PWM list lines refused:" << text;
        Prompter::warning(this, tr("警告"), text);
    }
}

// Gives the image to store, or an empty array when there is nothing to write. The user has by then
// been told why or has declined, so the caller returns without a message of its own.
QByteArray DialogPWMListOut::buildListImage()
{
    // Rebuilds PWMList from the table first; the size check and the image below both use it.
    if (!updatePWMList())
        return QByteArray();
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先选择PWM通道！"));
        return QByteArray();
    }
    if (PWMChMask == 0) {
        Prompter::warning(this, tr("警告"), tr("所选设备没有PWM输出！"));
        return QByteArray();
    }
    // The question comes up only above the limit; a list of exactly kMaxSteps goes on without it.
    if (PWMList.size() > PwmImage::kMaxSteps
        && Prompter::question(this, tr("提示"),
                              tr("选中了%1步，适配器最多保存%2步，只有前%2步会写入设备。是否继续？")
                                  .arg(PWMList.size())
                                  .arg(PwmImage::kMaxSteps),
                              QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return QByteArray();
    return PwmImage::build(PWMList);
}

void DialogPWMListOut::on_pushButtonWriteDev_clicked()
{
    if (m_flashWriter)
        return; // one write at a time
    const QByteArray image = buildListImage();
    if (image.isEmpty())
        return;
    const uint32_t firmware = CurrentDevState.DeviceInfo.FirmwareVersion;
    if (PwmImage::firmwareTooOld(firmware)
        && !UserFlashPrompt::askLowFirmware(this, firmware, tr("要求的最低固件版本为：v1.7.1\n")))
        return;
    // Lists always go to the default area.
    PwmImage::Target t;
    t.mask = PWMChMask;
    t.image = image;
    // Disabled before the start, because the callback that enables it again belongs to the write
    // being started.
    pushButtonWriteDev->setEnabled(false);
    m_flashWriter = UserFlashPrompt::start(
        this, CurrentDevState.DevHandle, {PwmImage::jobOf(t, false)}, {},
        [this](UserFlash::Result, int) { pushButtonWriteDev->setEnabled(true); }, DeviceService::reconnectBeforeWork);
    // Without a writer the button is enabled here instead of waiting for the callback.
    if (!m_flashWriter)
        pushButtonWriteDev->setEnabled(true);
}
