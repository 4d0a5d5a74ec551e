#ifndef DIALOGSIFSETTING_H
#define DIALOGSIFSETTING_H

#include "devstate.h"

#include "channelforms.h"
#include "dbcdecoder.h"

#include <QDialog>
#include <QSharedPointer>

namespace Ui {
class DialogSifSetting;
}

// The SIF settings form of a LIN-port channel, embedded by the channel
// dialog (DialogInit) when SIF is chosen (registered with ChannelForms for
// BUS_SIF): mode, interface voltage, data length, bit order, idle level,
// check type, the six bit timings and the decode file (a DBC file) of the
// channel's SIF_CONFIG.
//
// The edited entry is `channel` when it is below SIFChannelNum, else entry
// 0; channel 255 (every channel) edits entry 0 and SyncSettings() copies it,
// its decoder and bus code 8 to the entries 1 .. SIFChannelNum - 1.
//
// The decode file: SyncSettings() keeps the entry's decoder when the file
// named is the one it was read from, reads the file into a new decoder
// otherwise (shared by every channel that names it), and leaves the channel
// without a decoder for an empty name. A file that holds no DBC statement
// at all (no DBC file: a picture renamed ".dbc") is refused by validate()
// with a warning naming it, and the channel does not start with it; a file
// that cannot be read, and parts of a DBC file that cannot be parsed, are
// reported in a warning.
class DialogSifSetting : public QDialog
{
    Q_OBJECT

public:
    DialogSifSetting(DEV_STATE DevState, int channel, QWidget *parent = nullptr);
    ~DialogSifSetting() override;

    // False, with a warning, when the decode file named was read but is no
    // DBC file: the channel dialog then stays open.
    bool validate();
    // Writes the controls into DevState.
    void SyncSettings();
    // The form as the LIN-port channel dialog hosts it (ChannelForms).
    static ChannelForms::Form channelForm();
    // The device record with the form's settings once SyncSettings() ran.
    DEV_STATE DevState;

public slots:
    void on_toolButtonOpenFile_clicked();

private:
    int editedEntry() const;
    // The decoder of `path`: the entry's own when it was read from that
    // file, else the one validate() read, else a new one.
    QSharedPointer<DBCDecoder> decoderOf(const QString &path);

    Ui::DialogSifSetting *ui;
    quint8 Channel;
    QSharedPointer<DBCDecoder> m_checked; // read by validate()
};

#endif // DIALOGSIFSETTING_H
