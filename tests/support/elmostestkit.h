#ifndef ELMOSTESTKIT_H
#define ELMOSTESTKIT_H

// What the Elmos loader tests share (header only): HEX image text, the
// Elmos chips on the chip bench (LIN5 0x52136 "e36", LIN6 0x52139 "e39",
// LIN7 0x52131 "e31", LIN8 0x52330 "e330"), and a run of a loader to its end.

#include "chiploader.h"
#include "podlink_sim_elmos.h"
#include "simchipbench.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace ElmosTestKit {

inline QByteArray hexRecord(int type, int address, const QByteArray &data)
{
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char((address >> 8) & 0xFF));
    bytes.append(char(address & 0xFF));
    bytes.append(char(type));
    bytes += data;
    int sum = 0;
    for (char c : bytes)
        sum += uint8_t(c);
    bytes.append(char((0x100 - (sum & 0xFF)) & 0xFF));
    return ":" + bytes.toHex().toUpper() + "\n";
}

inline QByteArray hexImage(int address, const QByteArray &data)
{
    QByteArray text;
    for (int off = 0; off < data.size(); off += 16)
        text += hexRecord(0, (address + off) & 0xFFFF, data.mid(off, 16));
    return text + ":00000001FF\n";
}

inline QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    uint32_t x = uint32_t(seed);
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 16);
    }
    return b;
}

inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return f.fileName();
}

// The bench with the four Elmos chips added; false with a warning on failure.
inline bool setUp()
{
    if (!SimChipBench::setUp())
        return false;
    const uint32_t h = SimChipBench::Handle;
    bool ok = podsim::addNode("elmosDiagChip", h, 4, "e36") == "e36"
              && podsim::addNode("elmosDiagChip", h, 5, "e39") == "e39"
              && podsim::addNode("elmosBmmChip", h, 6, "e31") == "e31"
              && podsim::addNode("elmosBmmChip", h, 7, "e330") == "e330";
    podsim::ElmosDiagChipConfig d;
    d.chipId = 0x52136;
    ok = ok && podsim::setElmosDiagChipConfig("e36", d);
    podsim::ElmosBmmChipConfig b;
    b.chipId = 0x52131;
    ok = ok && podsim::setElmosBmmChipConfig("e31", b);
    if (!ok)
        qWarning("Elmos bench: the chips could not be added");
    return ok;
}

struct Outcome
{
    int ends = 0;
    bool ok = false;
    QStringList states;
    QList<int> progress;
    QString last() const { return states.isEmpty() ? QString() : states.last(); }
};

inline Outcome runLoader(ChipLoader *loader)
{
    Outcome o;
    QObject::connect(loader, &ChipLoader::LoaderState, [&o](int p, const QString &s) {
        o.states << s;
        o.progress << p;
    });
    QObject::connect(loader, &ChipLoader::processEnd, [&o](int, char, bool ok) {
        ++o.ends;
        o.ok = ok;
    });
    loader->start();
    if (!QTest::qWaitFor([loader] { return loader->isFinished(); }, 300000))
        qWarning("the loader did not end");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return o;
}

} // namespace ElmosTestKit

#endif // ELMOSTESTKIT_H
