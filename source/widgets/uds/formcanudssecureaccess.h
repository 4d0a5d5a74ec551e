#ifndef FORMCANUDSSECUREACCESS_H
#define FORMCANUDSSECUREACCESS_H

// The parameter page of a security-access step: the seed request (0x27 and
// the seed sub-function of the chosen level: an even "send key" number gives
// the odd one below it, 0 gives 1), its addressing, suppression and expected
// answer, the security level handed to the seed-to-key library (0x00 ..
// 0x24), the library itself and its seed-extension text.
//
// A library chosen with the file dialog is taken only when it loads and
// exports GenerateKeyEx or ZEVKey, or else GenerateKeyExOpt; choosing it
// counts as the user having seen its path (SeedKey approval). A path typed
// into the field is taken unchecked.

#include "udsbootpara.h"

#include <QWidget>

namespace Ui {
class FormCANUDSSecureAccess;
}

class FormCANUDSSecureAccess : public QWidget
{
    Q_OBJECT

public:
    FormCANUDSSecureAccess(const QString &service, const QStringList &subServices, int subServiceIndex,
                           QWidget *parent = nullptr);
    explicit FormCANUDSSecureAccess(const UDS_BOOT_PARA &step, QWidget *parent = nullptr);
    ~FormCANUDSSecureAccess() override;

    UDS_DATA getUDSData();
    // The refusal of the first byte field that is no hex bytes (that field
    // takes the focus); empty when every field reads.
    QString hexRefusal() const;
    QStringList getSubServiceStrList() const;
    QString getSubServiceText() const;
    QString getUnlockDllFile() const;
    QString getExSeed();
    int getSecurityLevel() const;
    void setSecurityLevel(int level);
    QString getDescribe() const;
    QString getFileLabel() const;
    QByteArray getPDU();

    // The chooser's tests: the library loads and exports GenerateKeyEx or
    // ZEVKey / GenerateKeyExOpt. Nothing is called.
    static bool getGenerateKeyExFunc(const QString &path);
    static bool getGenerateKeyExOptFunc(const QString &path);

private slots:
    void on_comboBoxSubService_currentTextChanged(const QString &text);
    void on_toolButtonOpenFile_clicked();
    void on_comboBoxSecurityLevel_currentIndexChanged(int index);

private:
    void fillLevels();

    Ui::FormCANUDSSecureAccess *ui;
    uint8_t m_serviceId = 0x27;
    uint8_t m_subService = 0;
    QString m_exSeed;
    QByteArray m_pdu;
    int m_securityLevel = 0;
};

#endif // FORMCANUDSSECUREACCESS_H
