#include "stepformhelpers.h"

#include "hexfield.h"

#include <QComboBox>
#include <QLineEdit>

QStringList subServiceTexts(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    if (!list.contains(box->currentText()))
        list << box->currentText();
    return list;
}

UDS_DATA stepRequest(const QByteArray &pdu, const QByteArray &expected, const QComboBox *addressing, bool suppress,
                     const QString &description)
{
    UDS_DATA d;
    d.ReqData = pdu;
    d.CheckData = expected;
    d.AddrType = uint8_t(addressing->currentIndex() == 1 ? 1 : 0);
    d.DelayMs = 0;
    d.SuppressResp = suppress;
    d.CheckResp = true;
    d.Name = description;
    return d;
}

QString hexFieldsRefusal(const QList<QLineEdit *> &fields)
{
    for (QLineEdit *field : fields) {
        const QString refusal = HexField::refusal(field->text());
        if (!refusal.isEmpty()) {
            field->setFocus();
            field->selectAll();
            return refusal;
        }
    }
    return QString();
}
