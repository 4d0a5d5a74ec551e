#ifndef GBT27930DECODER_H
#define GBT27930DECODER_H

// Turns GB/T 27930 messages (as the J1939 stack delivers them: PGN with the
// destination byte cleared, data, length) into the texts of their parameter
// rows and into what the charging view shows: demand and output gauges, the
// state of charge, charging and remaining time, the measured voltage and
// current, the status text and the charging stage.
//
// Every message has a minimum length; a shorter one, or a PGN that is not
// one of the 22 charging messages, changes nothing. Each parameter gets a
// raw text (its bytes as upper-case hexadecimal pairs, or a 2-bit field's
// value as one byte) and a parsed text, written into the row of its tab
// that Gbt27930::findSpnRow finds; a missing row is skipped.
//
// Stages: CHM (handshake), BCP (parameter configuration), BCL (charging)
// and BSD (charge end) set the status text at every message and bring
// their tab to the front when their stage begins; CST sets "停止充电".
//
// GUI-free: the decoder talks to a Gbt27930Display. Texts are translated
// in the context "FormGBT27930".

#include "gbt27930tables.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <stdint.h>

class Gbt27930Display
{
public:
    virtual ~Gbt27930Display() = default;
    virtual void updateSpnRow(int tab, int row, const QString &raw, const QString &parsed) = 0;
    virtual void setRowHeight(int tab, int row, int height) = 0;
    virtual void setDemand(double volts, double amps) = 0; // BCL
    virtual void setOutput(double volts, double amps) = 0; // CCS
    virtual void setStateOfCharge(int percent) = 0;
    virtual void setChargingTime(const QString &text) = 0;
    virtual void setRemainingTime(const QString &text) = 0;
    // BCS: measured voltage and current at key (seconds since the epoch).
    virtual void addMeasurement(double key, double volts, double amps) = 0;
    virtual void setStatusText(const QString &text) = 0;
    virtual void showTab(int tab) = 0;
};

class Gbt27930Decoder
{
    Q_DECLARE_TR_FUNCTIONS(FormGBT27930)

public:
    enum Stage { StageHandshake, StageParaConfig, StageCharging, StageChargeEnd };

    explicit Gbt27930Decoder(Gbt27930Display *display);

    // Every charging state the decoder shows (the display's status), in the
    // current language.
    static QStringList statusTexts();

    void decodeMessage(uint32_t pgn, const uint8_t *data, uint16_t length);

    bool stageFlag(int stage) const { return stageFlags[stage]; }
    // The clock of the curve keys (seconds since the epoch); for tests.
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }

    // "%1:%2" of minutes as hours and minutes, two digits each (125 -> "02:05").
    static QString hoursMinutes(int minutes);

private:
    struct Msg;
    void row(int tab, uint32_t pgn, uint32_t spn, const QString &raw, const QString &parsed);
    void fieldRow(int tab, uint32_t pgn, uint32_t spn, int value, const char *const texts[4]);
    void multiLineRow(uint32_t pgn, uint32_t spn, const QString &raw, int height, const QStringList &lines);
    void enterStage(Stage stage, int tab, const QString &status);

    void handshake(uint32_t pgn, const Msg &m);
    void parameters(uint32_t pgn, const Msg &m);
    void charging(uint32_t pgn, const Msg &m);
    void stopAndErrors(uint32_t pgn, const Msg &m);

    Gbt27930Display *m_display;
    const QList<GBT27930_SPN_ITEM> *m_lists;
    bool stageFlags[4] = {false, false, false, false};
    std::function<double()> m_clock;
};

#endif // GBT27930DECODER_H
