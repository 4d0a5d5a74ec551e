// Firmware files of the library's format: checks, header, descriptor, and
// the makers the control interface offers to tests and demos.
#include "boot.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace podsim {
namespace detail {

uint32_t crc32Of(const uint8_t *data, size_t n)
{
    uLong c = crc32(0L, Z_NULL, 0);
    while (n > 0) {
        const uInt part = uInt(std::min<size_t>(n, 1u << 30));
        c = crc32(c, data, part);
        data += part;
        n -= part;
    }
    return uint32_t(c);
}

std::array<uint8_t, 16> md5Of(const uint8_t *data, size_t n)
{
    std::array<uint8_t, 16> out{};
    unsigned int len = 0;
    EVP_Digest(data, n, out.data(), &len, EVP_md5(), nullptr);
    return out;
}

uint16_t crc16Xmodem(const uint8_t *data, size_t n)
{
    static const auto table = [] {
        std::array<uint16_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            uint16_t c = uint16_t(i << 8);
            for (int b = 0; b < 8; ++b)
                c = (c & 0x8000) ? uint16_t((c << 1) ^ 0x1021) : uint16_t(c << 1);
            t[size_t(i)] = c;
        }
        return t;
    }();
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i)
        crc = uint16_t((crc << 8) ^ table[size_t(((crc >> 8) ^ data[i]) & 0xFF)]);
    return crc;
}

namespace {

bool headerValid(const FIRMWARE_HEADER &h)
{
    return h.Magic[0] == 'P' && h.Magic[1] == 'L' && h.Magic[2] == 'F'
        && h.HeaderCrc32 == crc32Of(reinterpret_cast<const uint8_t *>(&h), 28);
}

bool digestMatches(const std::vector<uint8_t> &bytes, size_t imageLength)
{
    const auto d = md5Of(bytes.data(), imageLength);
    return std::memcmp(d.data(), bytes.data() + imageLength, 16) == 0;
}

uint32_t nextRandom(uint32_t &state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void fillRandom(std::vector<uint8_t> &v, size_t from, uint32_t seed)
{
    uint32_t s = seed ? seed : 1;
    for (size_t i = from; i < v.size(); ++i)
        v[i] = uint8_t(nextRandom(s) >> 24);
}

std::vector<uint8_t> appendTrailer(std::vector<uint8_t> image, bool header, uint8_t model, uint32_t version,
                                   uint32_t plainCrc, uint8_t flags)
{
    const size_t imageLength = image.size();
    const auto digest = md5Of(image.data(), imageLength);
    image.insert(image.end(), digest.begin(), digest.end());
    if (header) {
        FIRMWARE_HEADER h;
        std::memset(&h, 0, sizeof h);
        h.Magic[0] = 'P';
        h.Magic[1] = 'L';
        h.Magic[2] = 'F';
        h.Model = model;
        h.Version = version;
        h.ImageLength = uint32_t(imageLength);
        h.PlainCrc32 = plainCrc;
        h.Flags = flags;
        h.HeaderCrc32 = crc32Of(reinterpret_cast<const uint8_t *>(&h), 28);
        const uint8_t *p = reinterpret_cast<const uint8_t *>(&h);
        image.insert(image.end(), p, p + sizeof h);
    }
    return image;
}

void putDescriptor(std::vector<uint8_t> &image, uint8_t model, uint32_t version, const std::string &name,
                   const std::string &date)
{
    APP_DESCRIPTOR d;
    std::memset(&d, 0, sizeof d);
    std::memcpy(d.Magic, "PLAD", 4);
    d.Model = model;
    d.Version = version;
    std::strncpy(d.FirmwareName, name.c_str(), sizeof d.FirmwareName - 1);
    std::strncpy(d.BuildDate, date.c_str(), sizeof d.BuildDate - 1);
    std::memcpy(image.data(), &d, sizeof d);
}

} // namespace

FirmwareFile inspectFirmwareFile(const std::vector<uint8_t> &bytes)
{
    FirmwareFile f;
    const size_t n = bytes.size();
    if (n >= 16 + sizeof(FIRMWARE_HEADER)) {
        FIRMWARE_HEADER h;
        std::memcpy(&h, bytes.data() + n - sizeof h, sizeof h);
        if (headerValid(h)) {
            f.hasHeader = true;
            f.header = h;
            if (uint64_t(h.ImageLength) + 16 + sizeof h == n && digestMatches(bytes, h.ImageLength)) {
                f.valid = true;
                f.imageLength = h.ImageLength;
            }
            return f;
        }
    }
    if (n > 16 && digestMatches(bytes, n - 16)) {
        f.valid = true;
        f.imageLength = n - 16;
    }
    return f;
}

bool readFileBytes(const char *path, std::vector<uint8_t> *out)
{
    if (!path || !*path)
        return false;
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > PODLINK_FIRMWARE_FILE_MAX)
        return false;
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path, "rb"), &std::fclose);
    if (!f)
        return false;
    out->resize(size_t(st.st_size));
    if (!out->empty() && std::fread(out->data(), 1, out->size(), f.get()) != out->size())
        return false;
    // A file that grew meanwhile is refused rather than cut.
    return std::fgetc(f.get()) == EOF;
}

bool descriptorOf(const uint8_t *image, size_t n, APP_DESCRIPTOR *out)
{
    if (n < sizeof(APP_DESCRIPTOR))
        return false;
    APP_DESCRIPTOR d;
    std::memcpy(&d, image, sizeof d);
    if (std::memcmp(d.Magic, "PLAD", 4) != 0)
        return false;
    d.FirmwareName[sizeof d.FirmwareName - 1] = '\0';
    d.BuildDate[sizeof d.BuildDate - 1] = '\0';
    *out = d;
    return true;
}

} // namespace detail

using namespace detail;

std::vector<uint8_t> makeFirmwareFile(const FirmwareLayout &cfg)
{
    std::vector<uint8_t> image(cfg.imageSize, 0);
    fillRandom(image, 0, cfg.seed);
    if (cfg.descriptor && image.size() >= sizeof(APP_DESCRIPTOR)) {
        char code[16];
        std::snprintf(code, sizeof code, "%02X", cfg.model);
        const std::string name = cfg.firmwareName.empty() ? std::string("PODLINK ") + code : cfg.firmwareName;
        putDescriptor(image, cfg.model, cfg.version, name, cfg.buildDate);
    }
    return appendTrailer(std::move(image), cfg.header, cfg.model, cfg.version, 0, 0);
}

bool inspectFirmwareBytes(const uint8_t *data, size_t size, bool *hasHeader, FIRMWARE_HEADER *header,
                          size_t *imageLength)
{
    const FirmwareFile f = inspectFirmwareFile(std::vector<uint8_t>(data, data + (data ? size : 0)));
    if (hasHeader)
        *hasHeader = f.hasHeader;
    if (header && f.hasHeader)
        *header = f.header;
    if (imageLength)
        *imageLength = f.imageLength;
    return f.valid;
}

std::vector<uint8_t> firmwareImageOf(const std::vector<uint8_t> &file)
{
    const FirmwareFile f = inspectFirmwareFile(file);
    if (!f.valid)
        return {};
    return std::vector<uint8_t>(file.begin(), file.begin() + long(f.imageLength));
}

std::vector<uint8_t> makeSentModuleImage(size_t size, uint32_t version, uint32_t seed)
{
    std::vector<uint8_t> image(size, 0);
    fillRandom(image, 0, seed);
    if (size >= sizeof(APP_DESCRIPTOR))
        putDescriptor(image, 0x80, version, "PODLINK SENT MODULE", "2025/01/15 10:30:00");
    return image;
}

std::vector<uint8_t> makeSentModuleFile(const std::vector<uint8_t> &plain, const uint8_t key[32], uint32_t version,
                                        bool header)
{
    std::vector<uint8_t> image = plain;
    const size_t whole = plain.size() / 16 * 16;
    if (whole > 0) {
        std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX *)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
        const uint8_t iv[16] = {};
        int outLen = 0;
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv);
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
        EVP_EncryptUpdate(ctx.get(), image.data(), &outLen, plain.data(), int(whole));
        EVP_EncryptFinal_ex(ctx.get(), image.data() + outLen, &outLen);
    }
    return appendTrailer(std::move(image), header, 0x80, version, crc32Of(plain.data(), plain.size()), 0x01);
}

} // namespace podsim
