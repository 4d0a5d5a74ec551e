/*
 * Builds one module's button panel from its table and keeps it in step with a PanelEngine, which
 * owns the decoding. The constructor creates a button, and where the table names one a counter,
 * for each key in the layout, stored under the key's index in the table. Received CAN lists go
 * straight to the engine; its keysChanged signal leads to refresh(), which reads looks and counts
 * from the decoder and touches just the widgets that differ from what was last shown. The size
 * helpers set least sizes from the current font, so they have to run again whenever font, text or
 * scale changes.
 */
#include "buttonpanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace ButtonBench {

namespace {

// The name a key shows: its legend as given, or its word of the interface
// in the reader's language.
QString keyText(const KeyDef &key)
{
    // A plain legend is read as Latin-1, one character per byte, so text outside that set has to
    // go the translated way.
    return key.translated ? QCoreApplication::translate("ButtonPanel", key.text) : QString::fromLatin1(key.text);
}

// A key's state is its colour, given through its palette: a style sheet
// would give the key a font of its own, not the one the bench draws its
// panels in, and a pressed key would show larger than its place.
const QColor kPressed(0, 255, 0);
const QColor kReleased(Qt::gray);

// Starting from the button's own palette changes the Button colour and leaves its other roles
// alone. For any other look the default palette sets no roles itself, so the inherited colours
// come back.
void showLook(QPushButton *b, int look)
{
    QPalette palette; // an unknown state: the panel's own colours
    if (look == PanelDecoder::Pressed || look == PanelDecoder::Released) {
        palette = b->palette();
        palette.setColor(QPalette::Button, look == PanelDecoder::Pressed ? kPressed : kReleased);
    }
    b->setPalette(palette);
}

// A key may be as narrow as its text (with the frame and the margins of the
// style), and as low as its key height (`keyHeight`) or, for a name of
// several lines, as they are: a bench short of room draws its panels
// smaller, never cutting a key's name.
void keepTextWidth(QPushButton *b, int keyHeight = -1)
{
    const QFontMetrics fm = b->fontMetrics();
    int text = 0;
    const QStringList lines = b->text().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        text = qMax(text, fm.horizontalAdvance(line));
    QStyle *style = b->style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    // With a 40 px text, a frame of 1 and a margin of 4 this gives 40 + 2 + 8 + 2 = 52 px. For
    // several lines the longest one counts.
    b->setMinimumWidth(text + 2 * frame + 2 * margin + 2);
    // A call without a height reuses the one stored on the button by an earlier call, so a new
    // font or text doesn't undo the scale.
    if (keyHeight < 0)
        keyHeight = b->property("keyHeight").toInt();
    b->setProperty("keyHeight", keyHeight);
    b->setMinimumHeight(qMax(keyHeight, lines.size() > 1 ? b->sizeHint().height() : 0));
}

// A counter as narrow as its widest count in its font (every digit as wide
// as the widest one).
void keepCountWidth(QSpinBox *s)
{
    const QFontMetrics fm = s->fontMetrics();
    const QString widest = QString::number(s->maximum());
    int digit = 0;
    for (const QChar d : QStringLiteral("0123456789"))
        digit = qMax(digit, fm.horizontalAdvance(d));
    // The hint may rest on narrow digits. If the maximum were 1000, measured at 30 px, with a
    // widest digit of 8 px, 4 * 8 - 30 adds 2 px; the qMax keeps the correction from shrinking the
    // box.
    s->setMinimumWidth(s->sizeHint().width() + 4 + qMax(0, digit * widest.size() - fm.horizontalAdvance(widest)));
    s->setMinimumHeight(qMin(s->sizeHint().height(), fm.height() + 6));
}

} // namespace

ButtonPanelForm::ButtonPanelForm(Module module, QWidget *parent)
    : QWidget(parent)
    , m_engine(new PanelEngine(module, this))
{
    const ModuleDef &def = m_engine->def();
    setWindowTitle(QStringLiteral("Form"));
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    // Needs the top layout to exist already, and comes before the key row is added so that the
    // settings box stands above it.
    if (module == Module::Generic)
        buildGeneric();
    // New entries are null and stay so for a key without a counter or absent from the layout,
    // hence the null checks wherever these lists are read.
    m_indicators.resize(int(def.keys.size()));
    m_counters.resize(int(def.keys.size()));
    // The remembered look and count match freshly built widgets, so the first refresh() changes
    // only keys that have really moved on.
    m_shownLook.fill(PanelDecoder::Untouched, int(def.keys.size()));
    m_shownCount.fill(0, int(def.keys.size()));
    auto *row = new QHBoxLayout;
    for (const PanelGroup &g : def.layout) {
        QWidget *host = this;
        QGridLayout *grid = nullptr;
        if (g.title && *g.title) {
            auto *box = new QGroupBox(QCoreApplication::translate("ButtonPanel", g.title), this);
            box->setObjectName(row->count() == 0 ? QStringLiteral("groupBox_2") : QStringLiteral("groupBox_3"));
            grid = new QGridLayout(box);
            host = box;
            row->addWidget(box);
        } else {
            grid = new QGridLayout;
            row->addLayout(grid);
        }
        grid->setSpacing(2);
        for (int c = 0; c < int(g.columns.size()); ++c) {
            int r = 0;
            for (int k : g.columns[size_t(c)]) {
                // A gap takes two grid rows, as much as a key with its counter: after such a key
                // in rows 0 and 1, the gap fills 2 and 3 and the next key starts in row 4.
                if (k < 0) {
                    r += 2;
                    continue;
                }
                const KeyDef &key = def.keys[size_t(k)];
                auto *b = new QPushButton(keyText(key), host);
                b->setObjectName(QString::fromLatin1(key.indicator));
                b->setCheckable(false);
                b->setFocusPolicy(Qt::NoFocus);
                b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
                keepTextWidth(b, kKeyHeight);
                m_indicators[k] = b;
                grid->addWidget(b, r++, c);
                if (key.counter) {
                    auto *s = new QSpinBox(host);
                    s->setObjectName(QString::fromLatin1(key.counter));
                    s->setReadOnly(true);
                    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
                    // A spin box stops at 99 by default and setValue() clamps, so the range must
                    // be set for higher counts to show. keepCountWidth() also measures this
                    // maximum.
                    s->setRange(0, int(PanelDecoder::kCounterMax));
                    s->setFocusPolicy(Qt::NoFocus);
                    m_counters[k] = s;
                    grid->addWidget(s, r++, c);
                }
            }
        }
    }
    top->addLayout(row);

    using FdList = QList<CANFD_MSG>;
    using CanList = QList<CAN_MSG>;
    using LinList = QList<LIN_EX_MSG>;
    connect(m_engine, qOverload<int, char, FdList>(&PanelEngine::gotNewData), this,
            qOverload<int, char, FdList>(&ButtonPanelForm::gotNewData));
    connect(m_engine, qOverload<int, char, CanList>(&PanelEngine::gotNewData), this,
            qOverload<int, char, CanList>(&ButtonPanelForm::gotNewData));
    connect(m_engine, qOverload<int, char, LinList>(&PanelEngine::gotNewData), this,
            qOverload<int, char, LinList>(&ButtonPanelForm::gotNewData));
    connect(m_engine, &PanelEngine::keysChanged, this, &ButtonPanelForm::refresh);
    // The mode key has to be the last in the module's key table, as it is found by position. Its
    // text changes at run time, so its least width is measured again each time.
    if (def.linSchedule) {
        QPushButton *mid = m_indicators.value(int(def.keys.size()) - 1);
        connect(m_engine, &PanelEngine::modeTextChanged, mid, [mid](const QString &text) {
            mid->setText(text);
            keepTextWidth(mid);
        });
    }
}

void ButtonPanelForm::setScale(qreal scale)
{
    // The keys follow the font the bench gives the panels: their least
    // height and the width of their names.
    for (QPushButton *b : qAsConst(m_indicators)) {
        if (!b)
            continue;
        // A scale of 0.75 gives 18 px; 0.4 would give 10 and is held at 12. Counters take no
        // scale, only the font.
        keepTextWidth(b, qMax(12, qRound(kKeyHeight * scale)));
    }
    for (QSpinBox *s : qAsConst(m_counters)) {
        if (s)
            keepCountWidth(s);
    }
}

void ButtonPanelForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        for (QPushButton *b : qAsConst(m_indicators)) {
            if (b)
                keepTextWidth(b);
        }
        for (QSpinBox *s : qAsConst(m_counters)) {
            if (s)
                keepCountWidth(s);
        }
    }
}

void ButtonPanelForm::buildGeneric()
{
    auto *box = new QGroupBox(tr("设置"), this);
    box->setObjectName(QStringLiteral("groupBox"));
    auto *h = new QHBoxLayout(box);
    auto *t30 = new QCheckBox(QStringLiteral("T30R"), box);
    t30->setObjectName(QStringLiteral("checkBoxT30R"));
    auto *t15 = new QCheckBox(QStringLiteral("T15D"), box);
    t15->setObjectName(QStringLiteral("checkBoxT15D"));
    auto *label = new QLabel(tr("车辆状态："), box);
    label->setObjectName(QStringLiteral("label_2"));
    auto *combo = new QComboBox(box);
    combo->setObjectName(QStringLiteral("comboBox"));
    // The position in the list is the number handed to the engine, so the order must match the
    // numbers in the texts.
    combo->addItems({tr("0 - 深度睡眠"), tr("1 - 睡眠"), tr("2 - 待机"), tr("3 - 行驶"), tr("4 - 诊断"),
                     tr("5 - 远程驾驶")});
    h->addWidget(t30);
    h->addWidget(t15);
    h->addWidget(label);
    h->addWidget(combo);
    h->addStretch();
    static_cast<QVBoxLayout *>(layout())->addWidget(box);
    // Any change hands over all three inputs together. Nothing is sent while building: the
    // connections come after the list is filled, so its first selection doesn't reach the engine.
    auto update = [this, t30, t15, combo] {
        m_engine->setVehicleInputs(t30->isChecked(), t15->isChecked(), combo->currentIndex());
    };
    connect(t30, &QCheckBox::toggled, this, update);
    connect(t15, &QCheckBox::toggled, this, update);
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, update);
}

void ButtonPanelForm::refresh()
{
    const PanelDecoder &d = m_engine->decoder();
    for (int k = 0; k < m_indicators.size(); ++k) {
        const int look = d.look(k);
        // The look is remembered only when a button exists to show it.
        if (look != m_shownLook[k] && m_indicators[k]) {
            m_shownLook[k] = look;
            showLook(m_indicators[k], look);
        }
        const uint32_t n = d.count(k);
        if (n != m_shownCount[k] && m_counters[k]) {
            m_shownCount[k] = n;
            m_counters[k]->setValue(int(n));
        }
    }
}

void ButtonPanelForm::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    m_engine->on_gotNewData(DevHandle, CANIndex, std::move(CANFDMsgList));
}

void ButtonPanelForm::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    m_engine->on_gotNewData(DevHandle, CANIndex, std::move(CANMsgList));
}

} // namespace ButtonBench
