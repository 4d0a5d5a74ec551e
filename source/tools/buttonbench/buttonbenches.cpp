#include "buttonbenches.h"

#include "fitcontents.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

namespace ButtonBench {

namespace {

// Columns of the panel grid to try, the bench's own shape first.
QVector<int> columnChoices(const BenchDef &def)
{
    QVector<int> choices{def.cols};
    for (int c : {3, 2, 6, 1}) {
        if (!choices.contains(c))
            choices << c;
    }
    return choices;
}

} // namespace

// A new bench is a row here and an entry of the main window's registry that
// builds it (findBench).
const QVector<BenchDef> &benches()
{
    static const QVector<BenchDef> all = {
        // name     object name                   module           variant title  list   cols height
        {"Generic", "DialogCarButtonTest",        Module::Generic, false, false, true,  3, 343},
        {"R362",    "DialogCarButtonTestR362",    Module::R362,    false, true,  false, 2, 343},
        {"TW4K",    "DialogCarButtonTestTW4K",    Module::TW4K,    false, true,  false, 6, 343},
        {"BH7R",    "DialogCarButtonTestBH7R",    Module::BH7R,    false, true,  false, 3, 343},
        {"BH7R_P",  "DialogCarButtonTestBH7R_P",  Module::BH7R_P,  false, true,  false, 2, 343},
        {"BH7R_KB", "DialogCarButtonTestBH7R_KB", Module::BH7R_KB, false, true,  false, 2, 343},
        {"JD9S",    "DialogCarButtonTestJD9S",    Module::JD9S,    false, true,  false, 3, 343},
        {"UMAT",    "DialogCarButtonTestUMAT",    Module::UMAT,    false, true,  false, 3, 343},
        {"PAVO",    "DialogCarButtonTestUMAT",    Module::UMAT,    true,  true,  false, 3, 343},
        {"GL6Y",    "DialogCarButtonTestGL6Y",    Module::GL6Y,    false, true,  false, 1, 396},
    };
    return all;
}

const BenchDef *findBench(Module module, bool variant)
{
    for (const BenchDef &b : benches())
        if (b.module == module && b.variant == variant)
            return &b;
    return nullptr;
}

ButtonBenchDialog *makeBench(Module module, const QList<DEV_STATE> &list, QWidget *parent, bool variant)
{
    const BenchDef *def = findBench(module, variant);
    return def ? new ButtonBenchDialog(*def, list, parent) : nullptr;
}

void ButtonBenchDialog::placePanels(int cols)
{
    auto *grid = static_cast<QGridLayout *>(m_panelArea->layout());
    for (QGroupBox *box : qAsConst(m_boxes))
        grid->removeWidget(box);
    // The shown positions fill the grid in their order, without gaps.
    int at = 0;
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_engine && !m_engine->shown(i)) {
            grid->addWidget(m_boxes[i], 0, 0); // hidden: takes no room
        } else {
            grid->addWidget(m_boxes[i], at / cols, at % cols);
            ++at;
        }
    }
}

void ButtonBenchDialog::scalePanels(qreal scale)
{
    QFont font = this->font();
    if (scale < 1.0)
        font.setPointSizeF(font.pointSizeF() * scale);
    m_panelArea->setFont(font);
    for (ButtonPanelForm *p : qAsConst(m_panels))
        p->setScale(scale);
}

// The panels as the module draws them, in the grid shape that shows them
// all on the screen; when none does, drawn smaller until they fit. The
// panel area scrolls up and down only should even the smallest drawing not
// fit (many adapters on a small screen).
void ButtonBenchDialog::fitPanels()
{
    auto *scroll = m_scroll;
    QWidget *panels = m_panelArea;
    const QSize screen = FitContents::screenRoom(this);
    const QSize room = screen.isEmpty() ? QSize(1440, 900) : screen;
    // What the window needs besides the panels: its margins, the controls
    // row and a window frame.
    QLayout *top = layout();
    top->activate();
    const QMargins margins = top->contentsMargins();
    const int chromeWidth = margins.left() + margins.right() + 2 * scroll->frameWidth() + 16;
    int chromeHeight = margins.top() + margins.bottom() + 2 * scroll->frameWidth() + 40;
    if (m_start->isVisibleTo(this))
        chromeHeight += top->spacing() + qMax(m_start->sizeHint().height(), m_mode->sizeHint().height());
    const QSize free(room.width() - chromeWidth, room.height() - chromeHeight);

    const QVector<int> shapes = columnChoices(*m_def);
    int bestCols = shapes.first();
    qreal bestScale = 0;
    for (const qreal scale : {1.0, 0.9, 0.8, 0.72, 0.64, 0.56, 0.5}) {
        scalePanels(scale);
        for (int cols : shapes) {
            placePanels(cols);
            panels->layout()->invalidate();
            panels->layout()->activate();
            const QSize needs = panels->minimumSizeHint();
            if (needs.width() <= free.width() && needs.height() <= free.height()) {
                bestCols = cols;
                bestScale = scale;
                break;
            }
        }
        if (bestScale > 0)
            break;
    }
    if (bestScale == 0) {
        bestScale = 0.5;
        bestCols = 1;
    }
    scalePanels(bestScale);
    placePanels(bestCols);
    panels->layout()->invalidate();
    panels->layout()->activate();
    const QSize needs = panels->sizeHint().boundedTo(free).expandedTo(panels->minimumSizeHint().boundedTo(free));
    scroll->setMinimumSize(needs.width() + 2 * scroll->frameWidth(),
                           qMin(panels->minimumSizeHint().height(), free.height()) + 2 * scroll->frameWidth());
    top->invalidate();
    top->activate();
    const QSize wanted = minimumSizeHint().expandedTo(sizeHint()).boundedTo(room - QSize(16, 40));
    resize(wanted.expandedTo(minimumSizeHint()));
    m_fittedNeeds = panels->minimumSizeHint();
}

bool ButtonBenchDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A panel whose texts changed (fitted to the language, a mode key's
    // text) may need more room than it was given: fitted again, once the
    // change has run to its end.
    if (watched == m_panelArea && event->type() == QEvent::LayoutRequest && !m_refitPending) {
        m_refitPending = true;
        QTimer::singleShot(0, this, [this] {
            m_refitPending = false;
            if (m_panelArea->minimumSizeHint() != m_fittedNeeds)
                fitPanels();
        });
    }
    return WorkDialog::eventFilter(watched, event);
}

ButtonBenchDialog::ButtonBenchDialog(const BenchDef &def, const QList<DEV_STATE> &DevStateList, QWidget *parent)
    : WorkDialog(parent)
    , m_def(&def)
{
    const Module module = def.module;
    setObjectName(QLatin1String(def.objectName));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    const BenchStyle style = benchStyle(module);
    setWindowTitle(titleOf(def));
    resize(985, def.height);

    auto *top = new QGridLayout(this);
    top->setObjectName(QStringLiteral("gridLayout_8"));
    // The panels scroll: with several adapters they are wider than a
    // screen, and the controls below stay in reach.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollAreaPanels"));
    scroll->setWidgetResizable(true);
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    auto *panels = new QWidget(scroll);
    panels->setObjectName(QStringLiteral("widgetPanels"));
    auto *grid = new QGridLayout(panels);
    grid->setObjectName(QStringLiteral("gridLayout_7"));
    grid->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(panels);
    m_panelArea = panels;
    panels->installEventFilter(this);
    top->addWidget(scroll, 0, 0);
    const int cols = def.cols;
    QVector<PanelEngine *> engines;
    for (int i = 0; i < BenchEngine::kPositions; ++i) {
        auto *box = new QGroupBox(QStringLiteral("GroupBox"), panels);
        box->setObjectName(QStringLiteral("groupBox%1").arg(i + 1));
        auto *inner = new QGridLayout(box);
        inner->setContentsMargins(2, 2, 2, 2);
        auto *p = new ButtonPanelForm(module, box);
        p->setObjectName(QStringLiteral("widgetFormCarBut%1").arg(i + 1));
        inner->addWidget(p, 0, 0);
        grid->addWidget(box, i / cols, i % cols);
        m_boxes << box;
        m_panels << p;
        engines << p->engine();
    }

    auto *controls = new QHBoxLayout;
    controls->setObjectName(QStringLiteral("horizontalLayout"));
    m_lamp = new QLabel(this);
    m_lamp->setObjectName(QStringLiteral("labelBackLight"));
    m_lamp->setPixmap(QPixmap(QStringLiteral(":/image/trafficlight_gray_16px.png")));
    auto *label = new QLabel(tr("背景光状态："), this);
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("comboBoxBakState"));
    m_mode->addItems({tr("常亮"), tr("通断循环")});
    auto *label2 = new QLabel(tr("亮度："), this);
    QWidget *levelWidget = nullptr;
    if (def.levelList) {
        m_levelList = new QComboBox(this);
        m_levelList->setObjectName(QStringLiteral("comboBoxLigthLevel"));
        m_levelList->addItem(tr("未激活"));
        for (int i = 1; i <= 10; ++i)
            m_levelList->addItem(tr("等级-%1").arg(i));
        levelWidget = m_levelList;
    } else {
        m_slider = new QSlider(Qt::Horizontal, this);
        m_slider->setObjectName(QStringLiteral("horizontalSliderAutoBrightSta"));
        m_slider->setRange(1, 200);
        m_slider->setValue(style.levelDefault);
        m_slider->setMinimumWidth(160);
        levelWidget = m_slider;
    }
    auto *label3 = new QLabel(tr("亮时间(分钟)："), this);
    m_on = new QSpinBox(this);
    m_on->setObjectName(QStringLiteral("spinBoxTimeOn"));
    auto *label4 = new QLabel(tr("灭时间(分钟)："), this);
    m_off = new QSpinBox(this);
    m_off->setObjectName(QStringLiteral("spinBoxTimeOff"));
    for (QSpinBox *s : {m_on, m_off}) {
        s->setRange(0, 10000);
        s->setValue(1);
        s->setEnabled(false);
    }
    m_start = new QPushButton(tr("开始"), this);
    m_start->setObjectName(QStringLiteral("pushButtonStart"));
    const QList<QWidget *> row = {m_lamp, label, m_mode, label2, levelWidget, label3, m_on, label4, m_off};
    for (QWidget *w : row)
        controls->addWidget(w);
    controls->addStretch();
    controls->addWidget(m_start);
    top->addLayout(controls, 1, 0);
    if (style.hideControls) {
        for (QWidget *w : row)
            w->hide();
        m_start->hide();
    }

    // The cycle's mode and its level are what a run plays: locked while it runs.
    lockWhileRunning({m_mode, m_levelList, m_slider});
    m_engine = new BenchEngine(style, engines, this);
    connect(m_start, &QPushButton::clicked, this, &ButtonBenchDialog::on_pushButtonStart_clicked);
    connect(m_mode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ButtonBenchDialog::on_comboBoxBakState_currentIndexChanged);
    if (m_levelList)
        connect(m_levelList, qOverload<int>(&QComboBox::currentIndexChanged), m_engine, &BenchEngine::setLevel);
    if (m_slider) {
        connect(m_slider, &QSlider::sliderMoved, this, &ButtonBenchDialog::on_horizontalSliderAutoBrightSta_sliderMoved);
        connect(m_slider, &QSlider::valueChanged, m_engine, &BenchEngine::setLevel);
    }
    auto times = [this] { m_engine->setTimes(m_on->value(), m_off->value()); };
    connect(m_on, qOverload<int>(&QSpinBox::valueChanged), this, times);
    connect(m_off, qOverload<int>(&QSpinBox::valueChanged), this, times);
    using FdList = QList<CANFD_MSG>;
    using CanList = QList<CAN_MSG>;
    connect(m_engine, qOverload<int, char, FdList>(&BenchEngine::gotSendData), this,
            qOverload<int, char, FdList>(&ButtonBenchDialog::gotSendData));
    connect(m_engine, qOverload<int, char, CanList>(&BenchEngine::gotSendData), this,
            qOverload<int, char, CanList>(&ButtonBenchDialog::gotSendData));
    connect(m_engine, &BenchEngine::linData, this, qOverload<int, char, QList<LIN_EX_MSG>>(&ButtonBenchDialog::gotNewData));
    connect(m_engine, &BenchEngine::lampChanged, this, &ButtonBenchDialog::showLamp);
    connect(m_engine, &BenchEngine::positionsChanged, this, &ButtonBenchDialog::showPositions);

    m_engine->updateDevPanels(DevStateList);
    if (def.variant)
        for (ButtonPanelForm *p : qAsConst(m_panels))
            p->setVariantMode(true);
    if (style.backLightOn)
        showLamp(1);
    fitPanels();
}

ButtonBenchDialog::~ButtonBenchDialog()
{
    // Every panel stops before the window goes.
    if (m_engine)
        m_engine->setTestState(false);
}

void ButtonBenchDialog::setVariantMode(bool variant)
{
    for (ButtonPanelForm *p : qAsConst(m_panels))
        p->setVariantMode(variant);
    // The UMAT bench in its variant serves the PAVO product: the title names
    // what the window tests, as the menu entry that opens it does.
    if (const BenchDef *other = findBench(m_def->module, variant)) {
        m_def = other;
        setWindowTitle(titleOf(*other));
    }
}

QString ButtonBenchDialog::titleOf(const BenchDef &def) const
{
    return def.namedInTitle ? tr("按键测试(%1)").arg(QLatin1String(def.name)) : tr("按键测试");
}

void ButtonBenchDialog::showEvent(QShowEvent *event)
{
    // Fitted again as the window first shows: the texts of its widgets were
    // fitted to the language since it was built.
    if (!m_shownOnce) {
        m_shownOnce = true;
        fitPanels();
    }
    WorkDialog::showEvent(event);
}

void ButtonBenchDialog::showPositions()
{
    for (int i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i]->setVisible(m_engine->shown(i));
        if (m_engine->shown(i))
            m_boxes[i]->setTitle(m_engine->title(i));
    }
    fitPanels();
}

void ButtonBenchDialog::showLamp(int lamp)
{
    m_lamp->setPixmap(QPixmap(lamp == 1 ? QStringLiteral(":/image/trafficlight_green_16px.png")
                                        : QStringLiteral(":/image/trafficlight_gray_16px.png")));
}

void ButtonBenchDialog::on_pushButtonStart_clicked()
{
    const bool start = !m_engine->running();
    m_engine->setTimes(m_on->value(), m_off->value());
    m_engine->setCycleMode(m_mode->currentIndex());
    m_engine->setTestState(start);
    showRunning(m_engine->running());
}

void ButtonBenchDialog::showRunning(bool running)
{
    updateWorkLock(running);
    m_start->setText(running ? tr("停止") : tr("开始"));
}

void ButtonBenchDialog::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    m_engine->updateDevPanels(DevStateList);
}

void ButtonBenchDialog::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    m_engine->on_gotNewData(DevHandle, CANIndex, std::move(CANFDMsgList));
}

void ButtonBenchDialog::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    m_engine->on_gotNewData(DevHandle, CANIndex, std::move(CANMsgList));
}

void ButtonBenchDialog::on_comboBoxBakState_currentIndexChanged(int index)
{
    m_on->setEnabled(index != 0);
    m_off->setEnabled(index != 0);
    m_engine->setCycleMode(index);
}

void ButtonBenchDialog::on_horizontalSliderAutoBrightSta_sliderMoved(int position)
{
    m_engine->sliderMoved(position);
}

bool ButtonBenchDialog::hasRunningWork() const
{
    return m_engine && m_engine->running();
}

bool ButtonBenchDialog::endWork()
{
    // Closing stops every panel (all six positions) and the cycle; the
    // window is destroyed, not kept hidden.
    m_engine->setTestState(false);
    showRunning(false);
    // A panel's own schedule (the BH7R_P mode key) runs on the adapter from
    // the window's open: it ends with the window.
    for (ButtonPanelForm *p : m_panels)
        p->engine()->stopLinSchedule();
    return true;
}

} // namespace ButtonBench
