/*
 * Supplies the parts that stand-alone settings dialogs share: a group of serial-port widgets,
 * helpers for schedule tables and the reporting of problems. The serial group is filled with
 * devices first; its choice then gives the handle to open, and its fields convert to and from a
 * serial record. Table helpers keep the check box in column 0. Bad cells are collected through
 * note into a list, and refuse shows that list and tells the caller to stop.
 */
#include "standaloneform.h"

#include "fitcontents.h"
#include "hexfield.h"
#include "logfile.h"
#include "prompter.h"

#include <QAbstractButton>
#include <QDebug>
#include <QCheckBox>
#include <QEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QHBoxLayout>

namespace StandaloneForm {

namespace {
// Free functions have no QObject::tr of their own, so this gives their texts one fixed translation
// context.
QString tr(const char *text)
{
    return QCoreApplication::translate("StandaloneForm", text);
}
} // namespace

// The fields belong to the group box and the box to `parent`; the caller places it in a layout.
// SerialGroup holds pointers, so a copy refers to the same widgets, and functions taking it as
// const can still change them.
SerialGroup makeSerialGroup(QWidget *parent)
{
    SerialGroup g;
    g.box = new QGroupBox(tr("串口参数配置"), parent);
    g.box->setObjectName(QStringLiteral("groupBox"));
    g.form = new QFormLayout(g.box);
    g.device = new QComboBox(g.box);
    g.device->setObjectName(QStringLiteral("comboBoxDevHandle"));
    g.ctlMode = new QComboBox(g.box);
    g.ctlMode->setObjectName(QStringLiteral("comboBoxCtlMode"));
    g.ctlMode->addItem(QStringLiteral("Modbus-RTU"));
    g.addr = new QSpinBox(g.box);
    g.addr->setObjectName(QStringLiteral("spinBoxAddr"));
    g.addr->setRange(0, 255);
    g.addr->setValue(1);
    g.resistor = new QComboBox(g.box);
    g.resistor->setObjectName(QStringLiteral("comboBoxResEnable"));
    g.resistor->addItems({tr("禁止"), tr("使能")});
    g.resistor->setCurrentIndex(1);
    g.baudRate = new QComboBox(g.box);
    g.baudRate->setObjectName(QStringLiteral("comboBoxBaudRate"));
    g.baudRate->setEditable(true);
    g.baudRate->addItems({QStringLiteral("115200"), QStringLiteral("19200"), QStringLiteral("9600")});
    g.stopBits = new QComboBox(g.box);
    g.stopBits->setObjectName(QStringLiteral("comboBoxStopBits"));
    // The index is stored as the stop-bits byte: 0 is 1bit, 1 is 0.5bit, 2 is 2bit, 3 is 1.5bit.
    // The entries must keep this order.
    g.stopBits->addItems({QStringLiteral("1bit"), QStringLiteral("0.5bit"), QStringLiteral("2bit"),
                          QStringLiteral("1.5bit")});
    g.form->addRow(tr("设备选择："), g.device);
    g.form->addRow(tr("控制模式："), g.ctlMode);
    g.form->addRow(tr("节点地址："), g.addr);
    g.form->addRow(tr("终端电阻："), g.resistor);
    g.form->addRow(tr("波特率值："), g.baudRate);
    g.form->addRow(tr("停止位数："), g.stopBits);
    return g;
}

// Devices whose class is not accepted are skipped, so a box index is not an index into `devices`.
// The handle is kept as item data for that reason. Adding the first entry selects it and signals
// the change to slots already connected.
void fillDevices(const SerialGroup &g, const QList<DEV_STATE> &devices)
{
    g.device->clear();
    for (const DEV_STATE &d : devices)
        if (ParamStore::classAccepted(uint32_t(d.DevHandle)))
            g.device->addItem(QStringLiteral("%1").arg(uint32_t(d.DevHandle), 8, 16, QLatin1Char('0')).toUpper(),
                              uint32_t(d.DevHandle));
}

uint32_t chosenHandle(const SerialGroup &g)
{
    return g.device->currentIndex() < 0 ? 0 : g.device->currentData().toUInt();
}

// Looks the device up by handle. The pointer leads into the caller's list and holds until that
// list changes; it is null when nothing is selected or no handle matches.
const DEV_STATE *chosenDevice(const SerialGroup &g, const QList<DEV_STATE> &devices)
{
    if (g.device->currentIndex() < 0)
        return nullptr;
    const uint32_t handle = chosenHandle(g);
    for (const DEV_STATE &d : devices)
        if (uint32_t(d.DevHandle) == handle)
            return &d;
    return nullptr;
}

// On a refused rate `r` is left untouched and `problem` is set. A box without a selection, index
// -1, is stored as 0. The address fits its byte because the spin box ends at 255.
bool serialFromForm(const SerialGroup &g, Standalone::SerialRecord *r, QString *problem)
{
    const Standalone::CellValue rate = Standalone::readDecimal(g.baudRate->currentText(), 1, 0xFFFFFFFFu);
    if (!rate.ok()) {
        *problem = tr("串口波特率：%1").arg(rate.problem);
        return false;
    }
    r->baudRate = rate.value;
    r->stopBits = uint8_t(std::max(0, g.stopBits->currentIndex()));
    r->controlMode = uint8_t(std::max(0, g.ctlMode->currentIndex()));
    r->address = uint8_t(g.addr->value());
    r->resistor = uint8_t(std::max(0, g.resistor->currentIndex()));
    return true;
}

void serialToForm(const SerialGroup &g, const Standalone::SerialRecord &r)
{
    // Bytes the form has no entry for select none.
    const auto pick = [](QComboBox *c, int index) { c->setCurrentIndex(index < c->count() ? index : -1); };
    // The rate box is editable, so a rate missing from its list, such as 57600, is still shown.
    g.baudRate->setCurrentText(QString::number(r.baudRate));
    pick(g.ctlMode, r.controlMode);
    pick(g.stopBits, r.stopBits);
    pick(g.resistor, r.resistor);
    g.addr->setValue(r.address);
}

// The box sits in a container widget so that it can be centred; checkOf therefore searches the
// cell's children. The table takes ownership of the container.
void setCheckCell(QTableWidget *table, int row, bool checked)
{
    auto *cell = new QWidget(table);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new QCheckBox(cell);
    box->setChecked(checked);
    layout->addWidget(box, 0, Qt::AlignCenter);
    table->setCellWidget(row, 0, cell);
}

static QCheckBox *checkOf(const QTableWidget *table, int row)
{
    QWidget *cell = table->cellWidget(row, 0);
    return cell ? cell->findChild<QCheckBox *>() : nullptr;
}

bool isChecked(const QTableWidget *table, int row)
{
    QCheckBox *b = checkOf(table, row);
    return b && b->isChecked();
}

void setChecked(QTableWidget *table, int row, bool checked)
{
    if (QCheckBox *b = checkOf(table, row))
        b->setChecked(checked);
}

void setAllChecked(QTableWidget *table, bool checked)
{
    for (int r = 0; r < table->rowCount(); ++r)
        setChecked(table, r, checked);
}

void connectSelectButtons(QTableWidget *table, QAbstractButton *all, QAbstractButton *none)
{
    QObject::connect(all, &QAbstractButton::clicked, table, [table] { setAllChecked(table, true); });
    QObject::connect(none, &QAbstractButton::clicked, table, [table] { setAllChecked(table, false); });
}

QTableWidgetItem *textItem(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString hexBytes(const uint8_t *data, int n)
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QStringLiteral("%1").arg(data[i], 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

// Made without a parent: setCellWidget hands it to the table. The index is set here, before a
// caller can connect to it.
QComboBox *rowCombo(const QStringList &items, int current)
{
    auto *c = new QComboBox;
    c->setStyleSheet(QStringLiteral("QComboBox{border-width:0;border-style:outset}"));
    c->addItems(items);
    c->setCurrentIndex(current);
    return c;
}

void show(QWidget *parent, const ParamStore::Message &msg)
{
    if (msg.isEmpty())
        return;
    if (msg.warning)
        Prompter::warning(parent, msg.title(), msg.text);
    else
        Prompter::information(parent, msg.title(), msg.text);
}

QString columnTitle(const QTableWidget *table, int column)
{
    const QTableWidgetItem *h = table->horizontalHeaderItem(column);
    return h ? h->text() : QString::number(column + 1);
}

// Returns true for a cell without a problem, so callers can combine the results of a row.
bool note(QStringList *problems, const QTableWidget *table, int row, int column, const QString &problem)
{
    if (problem.isEmpty())
        return true;
    problems->append(HexField::cellRefusal(row, columnTitle(table, column), problem));
    return false;
}

// True means the caller must stop. The log gets each problem, the message the first 10: with 13,
// it lists 10 and counts 3 more.
bool refuse(QWidget *parent, const QStringList &problems)
{
    if (problems.isEmpty())
        return false;
    for (const QString &p : problems)
        qCWarning(logWindow).noquote() << "stand-alone settings not written:" << p;
    constexpr int kShown = 10;
    QStringList shown = problems.mid(0, kShown);
    if (problems.size() > kShown)
        shown << tr("……另有%1处").arg(problems.size() - kShown);
    const QString text = tr("以下内容有误，未写入任何参数：\n%1").arg(shown.join(QLatin1Char('\n')));
    Prompter::warning(parent, QCoreApplication::translate("ParamStore", "警告"), text);
    return true;
}

// The data column is fitted once, remembered in a property of the table, so later calls keep its
// width. Other columns take the wider of header and first-row widget; row 0 stands for the rest.
void fitColumns(QTableWidget *t, int dataColumn)
{
    QHeaderView *header = t->horizontalHeader();
    header->setStretchLastSection(true);
    for (int c = 0; c < t->columnCount(); ++c) {
        if (c == dataColumn) {
            if (!t->property("dataColumnFitted").toBool()) {
                t->setProperty("dataColumnFitted", true);
                FitContents::fitColumnToItems(t, c);
            }
            continue;
        }
        int needs = header->sectionSizeHint(c) + 4;
        if (t->rowCount() > 0)
            if (const QWidget *cell = t->cellWidget(0, c))
                needs = std::max(needs, cell->sizeHint().width() + 1);
        t->setColumnWidth(c, needs);
    }
}

namespace {

// Fits a table's columns after each of its resizes.
class ColumnFitter : public QObject
{
public:
    ColumnFitter(QTableWidget *table, int dataColumn) : QObject(table), m_table(table), m_dataColumn(dataColumn)
    {
        table->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_table && event->type() == QEvent::Resize)
            fitColumns(m_table, m_dataColumn);
        // Returning false lets the table handle the resize itself as well.
        return false;
    }

private:
    QTableWidget *m_table;
    int m_dataColumn;
};

} // namespace

// The fitter is a child of the table and is deleted with it. The first fit is done directly,
// without waiting for a resize, so the columns should exist by now.
void keepColumnsFitted(QTableWidget *table, int dataColumn)
{
    new ColumnFitter(table, dataColumn);
    fitColumns(table, dataColumn);
}

} // namespace StandaloneForm
