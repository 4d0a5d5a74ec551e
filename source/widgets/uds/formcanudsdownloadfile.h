#ifndef FORMCANUDSDOWNLOADFILE_H
#define FORMCANUDSDOWNLOADFILE_H

// The parameter page of a download step (RequestDownload 0x34): the request's
// data format (sub-function) and addressing, the image file with its blocks
// (one check box per block, at most 128), the address and length field
// sizes, the erase request and its expected answer, the three check
// requests and the CRC model of the check codes.
//
// The page lists an image's blocks when a file is chosen, when the memory
// type or the CRC model changes and when a stored step is shown; a ".bin"
// image asks for its load address once per choice. A file that cannot be
// listed shows a warning and leaves the block list empty. Byte fields are
// hex fields (HexField: bytes separated by blanks); a field with a part that
// is no byte gives no bytes, and hexRefusal names it before the step is
// kept. getUDSTxFilePara collects the whole record.

#include "crc.h"
#include "udsbootpara.h"

#include <QList>
#include <QWidget>

class QCheckBox;

namespace Ui {
class FormCANUDSDownloadFile;
}

class FormCANUDSDownloadFile : public QWidget
{
    Q_OBJECT

public:
    FormCANUDSDownloadFile(const QString &service, const QStringList &subServices, int subServiceIndex,
                           QWidget *parent = nullptr);
    explicit FormCANUDSDownloadFile(const UDS_BOOT_PARA &step, QWidget *parent = nullptr);
    ~FormCANUDSDownloadFile() override;

    UDSTxFilePara getUDSTxFilePara();
    UDS_DATA getUDSData();
    // The refusal of the first byte field that is no hex bytes (that field
    // takes the focus); empty when every field reads.
    QString hexRefusal() const;
    QStringList getSubServiceStrList() const;
    QString getSubServiceText() const;
    QString getDescribe() const;
    QString getFileLabel() const;
    QByteArray getPDU();
    // Lists the blocks of para's image and updates its memory type and (for
    // a ".bin" image asked for the first time) its start address.
    void ShowFileInfo(UDSTxFilePara &para);

    // The block check boxes, in block order (tests).
    QList<QCheckBox *> blockBoxes() const { return m_blockBoxes; }

private slots:
    void on_comboBoxSubService_currentTextChanged(const QString &text);
    void on_toolButtonOpenFile_clicked();
    void on_comboBoxCRCType_currentTextChanged(const QString &name);
    void on_comboBoxErase_currentTextChanged();
    void on_comboBoxCRCType_currentIndexChanged(int index);
    void on_checkBoxCRCCheckType2_clicked(bool checked);
    void on_checkBoxCRCCheckType1_clicked(bool checked);
    void on_checkBoxCRCCheckType3_clicked(bool checked);
    void on_comboBoxMemType_currentIndexChanged(int index);
    void on_comboBoxExitTranPara_currentIndexChanged(int index);
    void on_toolButton_clicked();

private:
    void setUpForm();
    void fillCrcModels(const QString &name);
    void clearBlockBoxes();
    void relist();
    static QString positiveResponse(int sid);

    Ui::FormCANUDSDownloadFile *ui;
    uint8_t m_serviceId = 0x34;
    uint8_t m_subService = 0;
    UDSTxFilePara m_para;
    QByteArray m_pdu;
    CrcModel m_crc;
    QList<CrcModel> m_crcModels;
    QList<QCheckBox *> m_blockBoxes;
    bool m_filling = false;
};

#endif // FORMCANUDSDOWNLOADFILE_H
