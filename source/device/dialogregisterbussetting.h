#ifndef DIALOGREGISTERBUSSETTING_H
#define DIALOGREGISTERBUSSETTING_H

// What the settings forms of the register buses of the CAN-port channels
// (ELINS, LUMIBUS, MeLiBu) share: shown inside the channel dialog
// (DialogCANChSetting) when the bus is chosen, the channel's ELINS_CONFIG
// entry on the shared ElinsConfigPanel with the bus's options, loaded from
// the channel's entry (channel 0's for an index that is no channel, 255 =
// all). SyncSettings() writes the form into that entry and marks the channel
// with the bus's CANBusType; with index 255 every channel of the device gets
// channel 0's entry and type. validate() refuses what the panel cannot
// store, with a message.
//
// GUI thread only.

#include "channelforms.h"
#include "devstate.h"
#include "elinsconfigpanel.h"

#include <QDialog>
#include <QSize>

class DialogRegisterBusSetting : public QDialog
{
    Q_OBJECT

public:
    struct Bus {
        const char *objectName;
        QSize size;
        int busType;
        // The bus's name in the log.
        const char *logName;
    };

    // False (after a warning) when a field cannot be stored.
    bool validate();
    void SyncSettings();
    DEV_STATE DevState;
    ElinsConfigPanel *panel() const { return m_panel; }

protected:
    DialogRegisterBusSetting(DEV_STATE DevState, int channel, const Bus &bus, const ElinsConfigPanel::Options &options,
                             QWidget *parent);

    // The channel dialog's form of a bus's dialog `Form`.
    template <class Form>
    static ChannelForms::Form channelFormOf()
    {
        ChannelForms::Form f;
        f.create = [](const DEV_STATE &dev, int channel, QWidget *parent) -> QWidget * {
            return new Form(dev, channel, parent);
        };
        f.validate = [](QWidget *form) {
            auto *d = qobject_cast<Form *>(form);
            return !d || d->validate();
        };
        f.accept = [](QWidget *form, DEV_STATE *dev) {
            auto *d = qobject_cast<Form *>(form);
            if (!d)
                return;
            d->SyncSettings();
            *dev = d->DevState;
        };
        return f;
    }

private:
    int sourceChannel() const;
    int m_channel;
    Bus m_bus;
    ElinsConfigPanel *m_panel = nullptr;
};

#endif // DIALOGREGISTERBUSSETTING_H
