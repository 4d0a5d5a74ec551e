#include "formudssendfile.h"
#include "ui_formudssendfile.h"

#include "filedialogex.h"

#include <QFileInfo>

FormUDSSendFile::FormUDSSendFile(const UDS_BOOT_PARA &para, QWidget *parent)
    : QWidget(parent), ui(new Ui::FormUDSSendFile)
{
    ui->setupUi(this);
    ui->lineEditDataFileName->setText(para.SubService);
    ui->lineEditDescrib->setText(para.UDSData.Name);
}

FormUDSSendFile::~FormUDSSendFile()
{
    delete ui;
}

QString FormUDSSendFile::getDescribe() const
{
    return ui->lineEditDescrib->text();
}

QString FormUDSSendFile::getDataFileName() const
{
    return ui->lineEditDataFileName->text();
}

QString FormUDSSendFile::messageFileFilter()
{
    return QStringLiteral("All Support Files(*.ldat *.cdat *.blf *.csv *.asc *.txt *.can *.trc);;"
                          "Comma separated value(*.csv);;BLF Frame Logging Files(*.blf);;Text file (*.txt);;"
                          "ASCII File(*.asc);;Any file (*)");
}

void FormUDSSendFile::on_toolButtonOpenFile_clicked()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QStringLiteral("./"), messageFileFilter());
    const QString name = dialog.getOpenFileName();
    if (!name.isEmpty() && QFileInfo(name).isFile())
        ui->lineEditDataFileName->setText(name);
}
