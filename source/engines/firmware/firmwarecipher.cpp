#include "firmwarecipher.h"

#include "appsettings.h"

#include <openssl/evp.h>

#include <cstring>

const char *const FirmwareCipher::SettingsKey = "Ferrolyzer/SentModuleImageKey";

FirmwareCipher::FirmwareCipher()
    : m_ctx(EVP_CIPHER_CTX_new())
{
}

FirmwareCipher::~FirmwareCipher()
{
    EVP_CIPHER_CTX_free(m_ctx);
    // The key does not outlive its use.
    OPENSSL_cleanse(aesKey, sizeof aesKey);
}

bool FirmwareCipher::aesInit()
{
    m_ready = m_ctx && EVP_DecryptInit_ex(m_ctx, EVP_aes_256_ecb(), nullptr, aesKey, nullptr) == 1
        && EVP_CIPHER_CTX_set_padding(m_ctx, 0) == 1;
    return m_ready;
}

void FirmwareCipher::aesCbcDecryptBlock(uint8_t *block, uint8_t *chain)
{
    uint8_t cipher[16];
    std::memcpy(cipher, block, 16);
    uint8_t plain[16] = {};
    int n = 0;
    if (!m_ready || EVP_DecryptUpdate(m_ctx, plain, &n, cipher, 16) != 1 || n != 16)
        std::memset(plain, 0, sizeof plain);
    for (int i = 0; i < 16; ++i)
        block[i] = uint8_t(plain[i] ^ chain[i]);
    std::memcpy(chain, cipher, 16);
}

bool FirmwareCipher::sentModuleKey(QByteArray *key)
{
    const auto settings = openSettings();
    const QString text = settings->value(QLatin1String(SettingsKey)).toString().trimmed();
    if (text.size() != 64)
        return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    *key = QByteArray::fromHex(text.toLatin1());
    return key->size() == 32;
}
