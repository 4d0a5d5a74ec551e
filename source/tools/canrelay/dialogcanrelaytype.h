#ifndef DIALOGCANRELAYTYPE_H
#define DIALOGCANRELAYTYPE_H

// Where a CAN relay runs (in the adapter or in the program) and which relay
// (a fixed one or the rule table): the two codes the relay window starts it
// with.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;

class DialogCANRelayType : public QDialog
{
    Q_OBJECT

public:
    explicit DialogCANRelayType(unsigned char CANRelayType, QWidget *parent = nullptr);

    unsigned char getCANRelayType() const { return m_relayType; }
    unsigned char getTranType() const { return m_tranType; }
    QComboBox *tranBox() const { return m_tranBox; }
    QComboBox *relayBox() const { return m_relayBox; }
    QString note() const;

public slots:
    // The entries' codes (item data) decide: the transfer (0 in the adapter,
    // 1 online in the program) and the relay (0x01, 0x10, 0x11, 0x88).
    void tranTypeChosen();
    void relayTypeChosen();
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    bool online() const;

    QComboBox *m_tranBox = nullptr;
    QComboBox *m_relayBox = nullptr;
    QLabel *m_note = nullptr;
    QStringList m_notes;
    unsigned char m_relayType = 0x88;
    unsigned char m_tranType = 0;
};

#endif // DIALOGCANRELAYTYPE_H
