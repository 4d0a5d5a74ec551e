// The key side of a button panel: decodes key frames by the module's table,
// keeps each row's last value, counts presses and tells every key's look.
// No Qt widgets; times come from the caller (ms of any monotonic clock).
#ifndef PANELDECODER_H
#define PANELDECODER_H

#include "buttonmodules.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ButtonBench {

class PanelDecoder
{
public:
    enum Look : int8_t { Untouched = -1, Released = 0, Pressed = 1 };
    static constexpr uint32_t kCounterMax = 1000000;

    PanelDecoder(const ModuleDef &def, int64_t nowMs);

    // One record of the panel's device: returns true when its identifier is
    // a key frame of the layout (0 standard, 1 variant). Bytes past `length`
    // read as 0.
    bool decode(int layout, uint32_t id, const uint8_t *data, int length, int64_t nowMs);
    // A reading of the digital input that carries the module's input key
    // (pin 0, pressed = 0). Negative readings are ignored.
    void inputReading(int reading);
    // The mode key of the LIN side: one press.
    void countPress(int key);
    void setLook(int key, Look look);

    const ModuleDef &def() const { return *m_def; }
    Look look(int key) const { return Look(m_looks.at(size_t(key))); }
    uint32_t count(int key) const { return m_counts.at(size_t(key)); }
    // Bumped whenever a look or a count changes.
    uint64_t revision() const { return m_revision; }

private:
    void show(int key, bool pressed);
    void raise(int key);

    const ModuleDef *m_def;
    std::vector<uint8_t> m_state;
    std::vector<int8_t> m_looks;
    std::vector<uint32_t> m_counts;
    int64_t m_stepAt[2];
    int m_inputState = 1;
    uint64_t m_revision = 0;
};

} // namespace ButtonBench

#endif
