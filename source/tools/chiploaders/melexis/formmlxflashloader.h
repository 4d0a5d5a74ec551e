#ifndef FORMMLXFLASHLOADER_H
#define FORMMLXFLASHLOADER_H

// One channel of the Melexis station: node count (1..15) and node address
// (single node), the station's three images, test files, protocol and fast
// speed; auto-programming and pass/fail outputs on pin-capable adapters
// (ChipPinForm).

#include "chippinform.h"

class QSpinBox;

class FormMLXFlashLoader : public ChipPinForm
{
    Q_OBJECT

public:
    FormMLXFlashLoader(const DEV_STATE &DevState, int LINIndex, const LIN_CONFIG &lin, int FastSpeed, bool UseFastLIN,
                       ChipRunKeeper *keeper, QWidget *parent = nullptr);

    void setMlxFiles(const QString &loaderFile, const QString &appFile, const QStringList &testFiles);
    void setNVRAMFile(const QString &path) { m_nvramFile = path; }
    void setFastSpeedValue(int kbps) { m_fastSpeed = kbps; }
    // Refused (false) while a run is under way.
    bool setUseFastLIN(bool on);
    bool useFastLIN() const { return m_useFast; }
    void setNodeNum(int n);
    int nodeNum() const;

public slots:
    void on_spinBoxNodeNum_valueChanged(int arg1);

protected:
    ChipLoader *createLoader() override;

private:
    QString m_loaderFile, m_nvramFile;
    int m_fastSpeed = 20;
    bool m_useFast = false;
    QSpinBox *m_nodeNum = nullptr;
    QSpinBox *m_nodeAddr = nullptr;
};

#endif // FORMMLXFLASHLOADER_H
