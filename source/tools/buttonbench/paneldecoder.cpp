#include "paneldecoder.h"

namespace ButtonBench {

PanelDecoder::PanelDecoder(const ModuleDef &def, int64_t nowMs)
    : m_def(&def)
    , m_state(size_t(def.stateSize), 0)
    , m_looks(def.keys.size(), Untouched)
    , m_counts(def.keys.size(), 0)
    , m_stepAt{nowMs, nowMs}
{
}

void PanelDecoder::setLook(int key, Look look)
{
    if (key < 0 || key >= int(m_looks.size()) || m_looks[size_t(key)] == look)
        return;
    m_looks[size_t(key)] = look;
    ++m_revision;
}

void PanelDecoder::show(int key, bool pressed)
{
    setLook(key, pressed ? Pressed : Released);
}

void PanelDecoder::raise(int key)
{
    if (key < 0 || key >= int(m_counts.size()) || !m_def->keys[size_t(key)].counter)
        return;
    if (m_counts[size_t(key)] < kCounterMax) {
        ++m_counts[size_t(key)];
        ++m_revision;
    }
}

void PanelDecoder::countPress(int key)
{
    raise(key);
}

bool PanelDecoder::decode(int layout, uint32_t id, const uint8_t *data, int length, int64_t nowMs)
{
    bool matched = false;
    for (const FrameDef &f : m_def->frames) {
        if (f.id != id || f.layout != layout)
            continue;
        matched = true;
        if (f.stepFrame)
            m_stepAt[layout & 1] = nowMs;
        bool skip = false;
        for (size_t i = 0; i < f.rows.size(); ++i) {
            const RowDef &r = f.rows[i];
            if (skip) {
                skip = false;
                continue;
            }
            uint8_t &s = m_state[size_t(f.stateBase) + i];
            const uint32_t v = readField(data, length, r.startBit, r.width, r.order) & 0xFFu;
            switch (r.kind) {
            case RowKind::Field: {
                const bool pressed = int(v) == r.value;
                if (pressed && s != uint8_t(r.value)) {
                    const bool gearOk = !r.gear || int(readField(data, length, 64, 4, Order::Intel) + v) == 15;
                    if (gearOk)
                        raise(r.key);
                }
                s = uint8_t(v);
                show(r.key, pressed);
                skip = r.skipNext && pressed;
                break;
            }
            case RowKind::Step:
                if (int(v) >= r.lo && int(v) <= r.hi && s == 0xFF) {
                    raise(r.key);
                    show(r.key, true);
                }
                s = uint8_t(v);
                break;
            case RowKind::Range:
                if (int(v) >= r.lo && int(v) <= r.hi)
                    show(r.key, true);
                else if (v == 0xFF)
                    show(r.key, false);
                s = uint8_t(v);
                break;
            }
        }
    }
    if (m_def->stepTimer && nowMs - m_stepAt[layout & 1] > 100)
        for (int k : m_def->stepKeys)
            show(k, false);
    return matched;
}

void PanelDecoder::inputReading(int reading)
{
    const int key = m_def->dioKey;
    if (reading < 0 || key < 0)
        return;
    if (reading & 1) {
        show(key, false);
    } else {
        show(key, true);
        if (reading == 0 && m_inputState != 0)
            raise(key);
    }
    m_inputState = reading;
}

} // namespace ButtonBench
