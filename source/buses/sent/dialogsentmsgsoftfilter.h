#ifndef DIALOGSENTMSGSOFTFILTER_H
#define DIALOGSENTMSGSOFTFILTER_H

#include "sentfilter.h"

#include <QDialog>
#include <QString>

namespace Ui {
class DialogSENTMsgSoftFilter;
}

// Edits the criteria of a SENT view's software filter (sentfilter.h): the
// status values (up to 16, hexadecimal, separated by blanks), the frame
// class and whether matching frames are hidden or the only ones shown.
// After exec() returned Accepted the caller reads FilterSetting; a rejected
// dialog leaves it as given.
class DialogSENTMsgSoftFilter : public QDialog
{
    Q_OBJECT

public:
    DialogSENTMsgSoftFilter(const SENT_FILTER_SETTING *Setting, QWidget *parent = nullptr);
    // For the view's settings helper: a copy of the record.
    DialogSENTMsgSoftFilter(const SENT_FILTER_SETTING &Setting, QWidget *parent = nullptr);
    ~DialogSENTMsgSoftFilter() override;

    SENT_FILTER_SETTING FilterSetting;

    // The status list of a text: the first 16 bytes of a hex field
    // (HexField: blank-separated parts of one or two hexadecimal digits); a
    // text with a part that is no byte gives none (OK refuses such a text,
    // naming the part and its place).
    static QVector<quint8> parseStatusList(const QString &text);
    // The text of a status list: upper-case hexadecimal, single blanks.
    static QString statusListText(const QVector<quint8> &list);

public slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    void showSetting(const SENT_FILTER_SETTING &setting);

    Ui::DialogSENTMsgSoftFilter *ui;
};

#endif // DIALOGSENTMSGSOFTFILTER_H
