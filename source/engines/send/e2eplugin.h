#ifndef E2EPLUGIN_H
#define E2EPLUGIN_H

// The user's end-to-end protection library of a channel (DEV_STATE
// CANE2EFileName, LINE2EFileName): a shared object exporting, with C
// linkage,
//
//   int E2E_Calculate(uint32_t frameID, uint32_t dataID, uint32_t *counter,
//                     const uint8_t *rawData, uint32_t rawDataLen,
//                     uint8_t *outData, uint32_t outDataSize);
//
// The senders of every bus call it once per frame, before the frame goes
// out, with the frame's identifier (CAN: the identifier word; LIN: the
// identifier byte as stored), the entry's data ID, the entry's counter cell
// and the frame's data in place (rawData and outData point to the same
// bytes; outDataSize 8 for CAN and LIN, 64 for CAN FD frames). The plug-in
// writes the protected data and advances *counter itself; its result is not
// used. A library once loaded stays loaded for the life of the process.

#include <QString>

#include <cstdint>

namespace E2EPlugin {

using CalculateFn = int (*)(uint32_t frameID, uint32_t dataID, uint32_t *counter, const uint8_t *rawData,
                            uint32_t rawDataLen, uint8_t *outData, uint32_t outDataSize);

// Loads `fileName` and resolves "E2E_Calculate". Null when the name is
// empty, the file cannot be loaded or lacks the export; `problem` then
// receives the reason (empty for an empty name). Any thread.
CalculateFn resolve(const QString &fileName, QString *problem = nullptr);

// True when `fileName` names an existing file (the test the send pages use
// to show or hide their E2E columns).
bool exists(const QString &fileName);

} // namespace E2EPlugin

#endif // E2EPLUGIN_H
