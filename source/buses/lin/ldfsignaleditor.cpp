#include "ldfsignaleditor.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

uint64_t maskOf(uint32_t size)
{
    return size >= 64 ? ~uint64_t(0) : ((uint64_t(1) << size) - 1);
}

QHBoxLayout *row(QWidget *parent, QVBoxLayout *layout, const QString &name)
{
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(name, parent));
    layout->addLayout(h);
    return h;
}

} // namespace

namespace LDFSignalEditor {

LDFDecoder::LIN_SIGNAL createSignalUi(QWidget *parent, QVBoxLayout *layout, LDFDecoder::LIN_SIGNAL signal, bool editable)
{
    for (QWidget *&e : signal.Editors)
        e = nullptr;
    signal.UnitLabel = nullptr;
    if (signal.IsArray) {
        const uint32_t bytes = qMin<uint32_t>(signal.Size, 64) / 8;
        for (uint32_t i = 0; i < bytes; ++i) {
            QHBoxLayout *h = row(parent, layout, QStringLiteral("%1_B[%2]").arg(signal.Name).arg(i));
            auto *spin = new QSpinBox(parent);
            spin->setRange(0, 255);
            spin->setValue(0);
            spin->setEnabled(editable);
            h->addWidget(spin);
            auto *unit = new QLabel(parent);
            h->addWidget(unit);
            signal.Editors[i] = spin;
            if (i + 1 == bytes)
                signal.UnitLabel = unit;
        }
        return signal;
    }
    QHBoxLayout *h = row(parent, layout, signal.Name);
    auto *unit = new QLabel(parent);
    if (!signal.LogicalValues.isEmpty()) {
        auto *combo = new QComboBox(parent);
        int current = -1;
        for (int i = 0; i < signal.LogicalValues.size(); ++i) {
            const auto &l = signal.LogicalValues.at(i);
            combo->addItem(QStringLiteral("%1 - %2").arg(l.Value).arg(l.Text));
            if (l.Value == signal.Value)
                current = i;
        }
        combo->setEditable(!signal.PhysicalValues.isEmpty());
        combo->setCurrentIndex(qMax(current, 0));
        signal.Editors[0] = combo;
        // A value that is no logical value but lies in a physical range is
        // shown as that physical value, so that the frame goes out with the
        // value it holds rather than with the first logical value.
        if (current < 0 && combo->isEditable()) {
            for (const auto &r : signal.PhysicalValues) {
                if (r.Min <= signal.Value && signal.Value <= r.Max) {
                    combo->setEditText(QStringLiteral("%1").arg(r.Offset + r.Scale * double(signal.Value)));
                    unit->setText(r.Unit);
                    break;
                }
            }
        }
    } else if (signal.PhysicalValues.isEmpty()) {
        const uint64_t top = maskOf(signal.Size);
        if (top <= uint64_t(std::numeric_limits<int>::max())) {
            auto *spin = new QSpinBox(parent);
            spin->setRange(0, int(top));
            spin->setValue(int(signal.Value & top));
            signal.Editors[0] = spin;
        } else {
            // Wider than an int: whole numbers in a double box (exact up to 2^53).
            auto *spin = new QDoubleSpinBox(parent);
            spin->setDecimals(0);
            spin->setRange(0, double(top));
            spin->setValue(double(signal.Value & top));
            spin->setProperty("rawValue", true);
            signal.Editors[0] = spin;
        }
    } else {
        auto *spin = new QDoubleSpinBox(parent);
        spin->setDecimals(4);
        const auto &first = signal.PhysicalValues.first();
        double top = -std::numeric_limits<double>::infinity();
        for (const auto &r : signal.PhysicalValues)
            top = qMax(top, r.Offset + r.Scale * r.Max);
        spin->setRange(first.Offset + first.Scale * first.Min, top);
        for (int i = signal.PhysicalValues.size() - 1; i >= 0; --i) {
            const auto &r = signal.PhysicalValues.at(i);
            if (r.Min <= signal.Value && signal.Value <= r.Max) {
                spin->setValue(r.Offset + r.Scale * double(signal.Value));
                unit->setText(r.Unit);
                break;
            }
        }
        signal.Editors[0] = spin;
    }
    signal.Editors[0]->setEnabled(editable);
    h->addWidget(signal.Editors[0]);
    h->addWidget(unit);
    signal.UnitLabel = unit;
    return signal;
}

void showSignalValue(const LDFDecoder::LIN_SIGNAL &signal, uint64_t word)
{
    const uint64_t raw = (word >> (uint32_t(signal.Offset) % 64u)) & maskOf(signal.Size);
    if (signal.IsArray) {
        const uint32_t bytes = qMin<uint32_t>(signal.Size, 64) / 8;
        for (uint32_t i = 0; i < bytes; ++i)
            if (auto *spin = qobject_cast<QSpinBox *>(signal.Editors[i]))
                spin->setValue(int((raw >> (8 * i)) & 0xFF));
        return;
    }
    const auto rangeOf = [&](const LDFDecoder::LIN_PHYSICAL_VALUE **found) {
        for (const auto &r : signal.PhysicalValues)
            if (r.Min <= raw && raw <= r.Max) {
                *found = &r;
                return true;
            }
        return false;
    };
    if (!signal.LogicalValues.isEmpty()) {
        auto *combo = qobject_cast<QComboBox *>(signal.Editors[0]);
        if (!combo)
            return;
        for (int i = 0; i < signal.LogicalValues.size(); ++i) {
            if (signal.LogicalValues.at(i).Value == raw) {
                // An editable box also shows the value's text again over
                // whatever was typed.
                if (combo->currentIndex() != i)
                    combo->setCurrentIndex(i);
                if (combo->isEditable())
                    combo->setEditText(combo->itemText(i));
                if (signal.UnitLabel)
                    signal.UnitLabel->clear();
                return;
            }
        }
        const LDFDecoder::LIN_PHYSICAL_VALUE *r = nullptr;
        if (rangeOf(&r)) {
            combo->setEditText(QStringLiteral("%1").arg(r->Offset + r->Scale * double(raw)));
            if (signal.UnitLabel)
                signal.UnitLabel->setText(r->Unit);
        }
        return;
    }
    if (signal.PhysicalValues.isEmpty()) {
        if (auto *spin = qobject_cast<QSpinBox *>(signal.Editors[0]))
            spin->setValue(int(raw));
        else if (auto *wide = qobject_cast<QDoubleSpinBox *>(signal.Editors[0]))
            wide->setValue(double(raw));
        return;
    }
    const LDFDecoder::LIN_PHYSICAL_VALUE *r = nullptr;
    if (rangeOf(&r)) {
        if (auto *spin = qobject_cast<QDoubleSpinBox *>(signal.Editors[0]))
            spin->setValue(r->Offset + r->Scale * double(raw));
        if (signal.UnitLabel)
            signal.UnitLabel->setText(r->Unit);
    }
}

uint64_t getSignalRawValue(const LDFDecoder::LIN_SIGNAL &signal)
{
    const auto physicalToRaw = [&signal](double physical) {
        LDFDecoder::LIN_SIGNAL s = signal;
        LDFDecoder::physicalToRaw(s, physical);
        return s.Value;
    };
    if (signal.IsArray) {
        uint64_t v = 0;
        const uint32_t bytes = qMin<uint32_t>(signal.Size, 64) / 8;
        for (uint32_t i = 0; i < bytes; ++i)
            if (auto *spin = qobject_cast<QSpinBox *>(signal.Editors[i]))
                v |= uint64_t(spin->value() & 0xFF) << (8 * i);
        return v;
    }
    if (!signal.LogicalValues.isEmpty()) {
        auto *combo = qobject_cast<QComboBox *>(signal.Editors[0]);
        if (!combo)
            return 0;
        const QString t = combo->currentText();
        if (t.isEmpty())
            return 0;
        const int dash = t.indexOf(QLatin1String(" - "));
        if (dash >= 0)
            return t.left(dash).toULongLong();
        if (signal.PhysicalValues.isEmpty())
            return t.toULongLong();
        bool ok = false;
        const double physical = t.toDouble(&ok);
        return physicalToRaw(ok ? physical : 0.0);
    }
    if (signal.PhysicalValues.isEmpty()) {
        if (auto *spin = qobject_cast<QSpinBox *>(signal.Editors[0]))
            return uint64_t(int64_t(spin->value()));
        if (auto *wide = qobject_cast<QDoubleSpinBox *>(signal.Editors[0]))
            return uint64_t(wide->value());
        return 0;
    }
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(signal.Editors[0]))
        return physicalToRaw(spin->value());
    return 0;
}

LIN_EX_MSG requestRecord(const LDFDecoder::LIN_FRAME &frame, bool master, uint8_t breakLen, int protocolVersion,
                         const QString &masterName, bool fillOnes, uint32_t delayMs)
{
    uint64_t word = fillOnes ? ~uint64_t(0) : 0;
    bool diagnostic = false;
    for (const auto &s : frame.Signals) {
        const uint64_t mask = maskOf(s.Size);
        const int offset = int(uint32_t(s.Offset) % 64u);
        const uint64_t raw = getSignalRawValue(s) & mask;
        word &= ~(mask << offset);
        word |= raw << offset;
        diagnostic = diagnostic || s.IsDiagnostic == 1;
    }
    LIN_EX_MSG m = {};
    m.Timestamp = delayMs;
    m.CheckType = protocolVersion >= 200 && !diagnostic ? 1 : 0;
    m.PID = frame.ID;
    const bool fromMaster = frame.Publisher == masterName;
    const bool withData = master ? fromMaster : !fromMaster;
    m.MsgType = master ? (fromMaster ? 1 : 2) : (fromMaster ? 4 : 3);
    if (withData) {
        m.DataLen = qMin<uint8_t>(frame.Length, 8);
        for (int i = 0; i < m.DataLen; ++i)
            m.Data[i] = uint8_t(word >> (8 * i));
    }
    m.TimestampHigh = breakLen;
    m.ChannelKind = 1;
    return m;
}

} // namespace LDFSignalEditor

void clearLayout(QLayout *layout)
{
    if (!layout)
        return;
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        if (QLayout *child = item->layout())
            clearLayout(child);
        delete item;
    }
}
