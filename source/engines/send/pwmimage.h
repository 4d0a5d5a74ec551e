#ifndef PWMIMAGE_H
#define PWMIMAGE_H

// Stand-alone PWM images: what an adapter plays from its user flash when it
// is powered without a computer.
//
// Image (little-endian): OFFLINE_TYPE_HEAD (magic 0x7BB0F5C0, type
// 0x00050001, DataSize = 16 x n), then n PWM_LIST_STEP records in play order
// (reserved byte 0). A single output is one step held without end
// (OutputTime 0xFFFFFFFF): 28 bytes. A list holds at most 1000 steps.
//
// Where it goes: firmware up to 1.8.0 keeps one image at address 0 of the
// default user area. Newer firmware keeps a single output's image in the
// area of its LIN channel, LINn at 0x080B0000 + n x 0x10000 (LIN1 to LIN4);
// LIN1/LIN2 and LIN3/LIN4 share an erase unit. An all-outputs entry stores
// one image per LIN output, each in its own area; digital outputs have no
// area. Lists always go to the default area.
//
// Plain functions; safe from any thread.

#include "podlink_pwm.h"
#include "userflash.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace PwmImage {

constexpr uint32_t kMagic = 0x7BB0F5C0u;
constexpr uint32_t kTypeTag = 0x00050001u;
constexpr int kHeadBytes = 12;
constexpr int kStepBytes = 16;
constexpr int kMaxSteps = 1000;
constexpr uint32_t kHoldForever = 0xFFFFFFFFu;
constexpr uint32_t kFirstAreaBase = 0x080B0000u; // LINn: base + n x 0x10000
constexpr uint32_t kAreaSize = 0x10000u;
constexpr uint32_t kLastFirmwareWithoutAreas = 0x01080000u; // 1.8.0
constexpr uint32_t kLastFirmwareTooOld = 0x01070000u;      // up to 1.7.0 the feature may misbehave

// The step of a single output: the image timer rule of pwmtiming.h (false
// when the clock cannot make the frequency), phase unscaled, held forever.
bool singleStep(uint32_t clockHz, int frequencyHz, double dutyPercent, int phase, uint8_t polarity, uint8_t vbatOut,
                uint8_t mask, PWM_LIST_STEP *step);

// The image of `steps`: at most kMaxSteps are taken, `left` receives how
// many more there were.
QByteArray build(const QList<PWM_LIST_STEP> &steps, int *left = nullptr);

// The steps of an image read back: false when the bytes hold no PWM image
// (wrong magic or type, DataSize not a multiple of 16, more than kMaxSteps
// steps, or fewer bytes than DataSize promises).
bool parse(const QByteArray &bytes, QList<PWM_LIST_STEP> *steps);

inline bool usesChannelAreas(uint32_t firmware)
{
    return int32_t(firmware) > int32_t(kLastFirmwareWithoutAreas);
}
inline bool firmwareTooOld(uint32_t firmware)
{
    return !(int32_t(firmware) > int32_t(kLastFirmwareTooOld));
}
// The area of LINn (1..4).
inline uint32_t areaOf(int linNumber)
{
    return kFirstAreaBase + uint32_t(linNumber) * kAreaSize;
}
// The first LIN of the erase unit of LINn (1 or 3).
inline int pairStart(int linNumber)
{
    return linNumber <= 2 ? 1 : 3;
}

// One image and where it goes.
struct Target
{
    UserFlash::Place place;
    int linNumber = 0;      // 1..4 for a channel area, 0 for the default area
    uint8_t mask = 0;
    QByteArray image;
    QList<PWM_LIST_STEP> steps;
};

// The write of a target: a channel area is erased first when eraseFirst
// (the user was told that the partner channel's image goes too), else it
// must read empty (Occupied stops the write).
inline UserFlash::Job jobOf(const Target &target, bool eraseFirst)
{
    const bool erase = target.place.ownArea && eraseFirst;
    UserFlash::Job job = UserFlash::Job::image(target.place, erase, target.image);
    job.mustBeEmpty = target.place.ownArea && !erase;
    job.emptyAddress = target.place.address;
    return job;
}

// "v1.8.2" of a firmware word.
QString firmwareText(uint32_t firmware);

} // namespace PwmImage

#endif // PWMIMAGE_H
