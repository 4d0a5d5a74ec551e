/* A minimal E2E protection plug-in: the output is the input with byte 0
 * replaced by a CRC-8 (SAE J1850) over the data ID, the counter and bytes
 * 1.. of the input, and the low nibble of byte 1 replaced by the counter,
 * which then advances modulo 16. Returns the number of bytes written, or -1
 * when the buffers do not fit. */
#include <stddef.h>

static unsigned char crc8(unsigned char crc, unsigned char byte)
{
    crc ^= byte;
    for (int i = 0; i < 8; ++i)
        crc = (unsigned char)((crc & 0x80) ? (crc << 1) ^ 0x1D : (crc << 1));
    return crc;
}

__attribute__((visibility("default"))) int E2E_Calculate(unsigned int canID, unsigned int dataID,
                                                        unsigned int *counter, const unsigned char *rawData,
                                                        unsigned int rawDataLen, unsigned char *outData,
                                                        unsigned int outDataSize)
{
    (void)canID;
    if (!counter || !rawData || !outData || rawDataLen < 2 || outDataSize < rawDataLen)
        return -1;
    for (unsigned int i = 0; i < rawDataLen; ++i)
        outData[i] = rawData[i];
    outData[1] = (unsigned char)((outData[1] & 0xF0) | (*counter & 0x0F));
    unsigned char crc = 0xFF;
    crc = crc8(crc, (unsigned char)(dataID & 0xFF));
    crc = crc8(crc, (unsigned char)((dataID >> 8) & 0xFF));
    for (unsigned int i = 1; i < rawDataLen; ++i)
        crc = crc8(crc, outData[i]);
    outData[0] = (unsigned char)(crc ^ 0xFF);
    *counter = (*counter + 1) & 0x0F;
    return (int)rawDataLen;
}
