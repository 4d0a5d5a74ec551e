#ifndef FIRMWARECIPHER_H
#define FIRMWARECIPHER_H

// Decryption of the SENT module firmware images: AES-256 (FIPS-197) in CBC
// mode (NIST SP 800-38A), one 16-byte block at a time, by OpenSSL's
// libcrypto. The caller keeps the chaining vector, which every call
// updates, so that one chain runs over a whole image however it is cut.
//
// The key is configuration, never program text: sentModuleKey() reads it
// from the main settings file. It is never written to the log.
//
// An object is used by one thread at a time; objects share nothing.

#include <QByteArray>
#include <QString>

#include <cstdint>

struct evp_cipher_ctx_st;

class FirmwareCipher
{
public:
    FirmwareCipher();
    ~FirmwareCipher();
    FirmwareCipher(const FirmwareCipher &) = delete;
    FirmwareCipher &operator=(const FirmwareCipher &) = delete;

    // The AES-256 key, filled by the caller before aesInit.
    uint8_t aesKey[32] = {};

    // Prepares the round keys from aesKey; again with another key replaces
    // them. False when the library refused (nothing can be decrypted then).
    bool aesInit();
    // Decrypts one 16-byte block in place: inverse cipher XOR the chaining
    // vector; the chaining vector then becomes the cipher block.
    void aesCbcDecryptBlock(uint8_t *block, uint8_t *chain);

    // The settings key of the SENT module image key: 64 hexadecimal digits.
    static const char *const SettingsKey; // "Ferrolyzer/SentModuleImageKey"
    // The key from the main settings file; false when it is missing or not
    // 64 hexadecimal digits.
    static bool sentModuleKey(QByteArray *key);

private:
    evp_cipher_ctx_st *m_ctx = nullptr;
    bool m_ready = false;
};

#endif // FIRMWARECIPHER_H
