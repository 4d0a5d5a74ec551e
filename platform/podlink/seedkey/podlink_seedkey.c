/*
 * Seed-to-key library of the simulated UDS ECU (node type "udsEcu"): the
 * key the ECU expects for a security-access seed,
 *   key[i] = rotl8(seed[i] ^ "FERR"[(i + level) % 4], 3) + i,
 * level being the seed request's sub-function. Built as
 * libpodlink_seedkey.so beside the adapter library, for trying security
 * access in the UDS consoles against the simulator.
 *
 * Tests build variants of it (SEEDKEY_VARIANT) that export other names or
 * misbehave on purpose.
 */
#include <string.h>

#if defined(_WIN32)
#define SEEDKEY_EXPORT __declspec(dllexport)
#else
#define SEEDKEY_EXPORT __attribute__((visibility("default")))
#endif

#if defined(__GNUC__)
#define SEEDKEY_MAYBE_UNUSED __attribute__((unused))
#else
#define SEEDKEY_MAYBE_UNUSED
#endif

#define VARIANT_GENERATE_KEY_EX 0 /* GenerateKeyEx, returns 0 */
#define VARIANT_ZEV_KEY 1         /* ZEVKey only */
#define VARIANT_OPT 2             /* GenerateKeyExOpt only: a key only with the options "FERR" */
#define VARIANT_DECLINES 3        /* GenerateKeyEx returns -1000, ZEVKey gives the key */
#define VARIANT_NO_KEY 4          /* GenerateKeyEx returns 0 and reports no key */
#define VARIANT_OVERSIZE 5        /* GenerateKeyEx returns 5 and reports 1000 key bytes */
#define VARIANT_NO_EXPORT 6       /* none of the three names */

#ifndef SEEDKEY_VARIANT
#define SEEDKEY_VARIANT VARIANT_GENERATE_KEY_EX
#endif

SEEDKEY_MAYBE_UNUSED static void key_of(const unsigned char *seed, unsigned int n, unsigned int level, unsigned char *key)
{
    static const unsigned char mask[4] = {'F', 'E', 'R', 'R'};
    unsigned int i;
    for (i = 0; i < n; ++i) {
        unsigned char x = (unsigned char)(seed[i] ^ mask[(i + level) & 3]);
        key[i] = (unsigned char)((unsigned char)((x << 3) | (x >> 5)) + i);
    }
}

SEEDKEY_MAYBE_UNUSED static int generate(const unsigned char *seed, unsigned int seedSize, unsigned int level, unsigned char *key,
                    unsigned int maxKeySize, unsigned int *actualKeySize)
{
    unsigned int n = seedSize < maxKeySize ? seedSize : maxKeySize;
    if (!seed || !key || !actualKeySize)
        return -1;
    key_of(seed, n, level, key);
    *actualKeySize = n;
    return 0;
}

#if SEEDKEY_VARIANT == VARIANT_GENERATE_KEY_EX || SEEDKEY_VARIANT == VARIANT_DECLINES \
    || SEEDKEY_VARIANT == VARIANT_NO_KEY || SEEDKEY_VARIANT == VARIANT_OVERSIZE
SEEDKEY_EXPORT int GenerateKeyEx(const unsigned char *ipSeedArray, unsigned int iSeedArraySize,
                                 const unsigned int iSecurityLevel, const char *ipVariant, unsigned char *iopKeyArray,
                                 unsigned int iMaxKeyArraySize, unsigned int *oActualKeyArraySize)
{
    (void)ipVariant;
#if SEEDKEY_VARIANT == VARIANT_DECLINES
    (void)ipSeedArray, (void)iSeedArraySize, (void)iSecurityLevel, (void)iopKeyArray, (void)iMaxKeyArraySize;
    (void)oActualKeyArraySize;
    return -1000;
#elif SEEDKEY_VARIANT == VARIANT_NO_KEY
    (void)ipSeedArray, (void)iSeedArraySize, (void)iSecurityLevel, (void)iopKeyArray, (void)iMaxKeyArraySize;
    (void)oActualKeyArraySize;
    return 0;
#elif SEEDKEY_VARIANT == VARIANT_OVERSIZE
    memset(iopKeyArray, 0xA5, iMaxKeyArraySize);
    generate(ipSeedArray, iSeedArraySize, iSecurityLevel, iopKeyArray, iMaxKeyArraySize, oActualKeyArraySize);
    *oActualKeyArraySize = 1000;
    return 5;
#else
    return generate(ipSeedArray, iSeedArraySize, iSecurityLevel, iopKeyArray, iMaxKeyArraySize, oActualKeyArraySize);
#endif
}
#endif

#if SEEDKEY_VARIANT == VARIANT_ZEV_KEY || SEEDKEY_VARIANT == VARIANT_DECLINES
SEEDKEY_EXPORT int ZEVKey(const unsigned char *ipSeedArray, unsigned int iSeedArraySize,
                          const unsigned int iSecurityLevel, const char *ipVariant, unsigned char *iopKeyArray,
                          unsigned int iMaxKeyArraySize, unsigned int *oActualKeyArraySize)
{
    (void)ipVariant;
    return generate(ipSeedArray, iSeedArraySize, iSecurityLevel, iopKeyArray, iMaxKeyArraySize, oActualKeyArraySize);
}
#endif

#if SEEDKEY_VARIANT == VARIANT_OPT
SEEDKEY_EXPORT int GenerateKeyExOpt(const unsigned char *ipSeedArray, unsigned int iSeedArraySize,
                                    const unsigned int iSecurityLevel, const char *ipVariant, const char *ipOptions,
                                    unsigned char *iopKeyArray, unsigned int iMaxKeyArraySize,
                                    unsigned int *oActualKeyArraySize)
{
    (void)ipVariant;
    if (!ipOptions || strcmp(ipOptions, "FERR") != 0)
        return -1;
    return generate(ipSeedArray, iSeedArraySize, iSecurityLevel, iopKeyArray, iMaxKeyArraySize, oActualKeyArraySize);
}
#endif

#if SEEDKEY_VARIANT == VARIANT_NO_EXPORT
SEEDKEY_EXPORT int GenerateKey(const unsigned char *seed, unsigned int n, unsigned char *key)
{
    key_of(seed, n, 1, key);
    return 0;
}
#endif
