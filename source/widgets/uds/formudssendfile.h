#ifndef FORMUDSSENDFILE_H
#define FORMUDSSENDFILE_H

// The parameter page of a stored send-message-file step: its description and
// the path of the message file (typed, or chosen with the file dialog, which
// takes only files that exist).

#include "udsbootpara.h"

#include <QWidget>

namespace Ui {
class FormUDSSendFile;
}

class FormUDSSendFile : public QWidget
{
    Q_OBJECT

public:
    explicit FormUDSSendFile(const UDS_BOOT_PARA &para, QWidget *parent = nullptr);
    ~FormUDSSendFile() override;

    QString getDescribe() const;
    QString getDataFileName() const;

    // The file dialog's filter of message files (also the editor's).
    static QString messageFileFilter();

private slots:
    void on_toolButtonOpenFile_clicked();

private:
    Ui::FormUDSSendFile *ui;
};

#endif // FORMUDSSENDFILE_H
