#ifndef PARAMSTORE_H
#define PARAMSTORE_H

// The procedure every stand-alone configuration operation follows on an
// adapter's parameter store: check the device class, open the store once,
// then write, read or erase keyed blocks in the caller's order. Widget-free:
// the caller shows the messages this returns.

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <stdint.h>

namespace ParamStore {

// A message for the user: a warning (title "警告") or information (title
// "消息"); empty text when there is nothing to show.
struct Message
{
    bool warning = true;
    QString text;

    bool isEmpty() const { return text.isEmpty(); }
    QString title() const;
};

// Only class-0x44 adapters keep stand-alone settings.
constexpr uint32_t kDeviceClass = 0x44;
bool classAccepted(uint32_t handle);

Message warning(const char *text);
Message information(const char *text);

struct Block
{
    uint32_t key;
    QByteArray data;
    const char *failText; // shown when this block is not stored
};

class Session
{
public:
    // Checks the class and opens the store. False with the message when the
    // class is not accepted or the store is unavailable; no further call
    // may then be made.
    bool begin(uint32_t handle, Message *msg);

    // Stores the blocks in order; the first failing one ends the write with
    // its failure text (blocks before it stay stored). True when all are
    // stored.
    bool write(const QList<Block> &blocks, Message *msg);

    // A fixed-size block: true only when exactly `size` bytes came back.
    bool readFixed(uint32_t key, int size, QByteArray *out);
    // A schedule of at most `maxEntries` 20-byte entries: the number of whole
    // entries read (0 for fewer than 20 bytes), or -1 when the store failed
    // or returned more than the schedule can hold. `out` gets the whole
    // entries.
    int readSchedule(uint32_t key, int maxEntries, QByteArray *out);

    // Erases every key; true when every erase succeeded.
    bool erase(const QList<uint32_t> &keys);

    static Message readFailed();
    static Message eraseResult(bool ok);

private:
    // One read: the count the store returned, the bytes clamped to what the
    // buffer holds.
    int readRaw(uint32_t key, QByteArray *out);

    uint32_t m_handle = 0;
    bool m_open = false;
};

} // namespace ParamStore

#endif // PARAMSTORE_H
