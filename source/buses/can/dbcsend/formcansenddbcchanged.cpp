#include "formcansenddbcchanged.h"

#include "appsettings.h"
#include "channelboxrefill.h"
#include "dbccoding.h"
#include "dbcsendlist.h"
#include "fitcontents.h"
#include "logfile.h"
#include "prompter.h"
#include "signalfield.h"
#include "sigchangeform.h"
#include "sigchangelist.h"
#include "threadsendcanchanged.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QTableView>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QTextCodec>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <QVBoxLayout>

namespace {

constexpr int kSaveDelayMs = 300;

// The raw value a value description ("<value> - <text>") stands for, kept as
// its entry's item data; none for an entry without " - ", 0 for one whose
// value is no number.
QVariant valueOfDescription(const QString &desc)
{
    const QStringList parts = desc.split(QStringLiteral(" - "));
    if (parts.size() < 2)
        return QVariant();
    bool ok = false;
    const qulonglong v = parts.first().toULongLong(&ok);
    return QVariant(ok ? v : 0ULL);
}
const char *const kListFile = "CANSendList.ini";

enum Column { CName, CSignal, CReal, CRaw, CType, CFormula, CInterval, CComment, Columns };

SigChangeForm *formOf(const QObject *o)
{
    return qobject_cast<SigChangeForm *>(const_cast<QObject *>(o));
}

QLineEdit *readOnlyLine(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

FormCANSendDBCChanged::FormCANSendDBCChanged(QList<DEV_STATE> list, QWidget *parent)
    : DbcSendFrame(list, 250, parent)
    , m_listFile(openSettings(QString::fromLatin1(kListFile)))
{
    setObjectName(QStringLiteral("FormCANSendDBCChanged"));
    setWindowTitle(tr("DBC发送(信号变化)"));
    resize(1192, 574);
    m_listFile->setIniCodec(QTextCodec::codecForName("UTF-8"));
    changeTypeNames = SigChangeList::changeTypeNames();
    buildRightPane();
    splitterMsg->setStretchFactor(0, 320);
    splitterMsg->setStretchFactor(1, 1042);

    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &FormCANSendDBCChanged::flushSendList);

    startUp(list);
}

FormCANSendDBCChanged::~FormCANSendDBCChanged()
{
    flushSendList();
    for (ThreadSendCANChanged *t : qAsConst(sendThreads))
        retireThread(t, m_retired, this);
    sendThreads.clear();
    deleteRetired(m_retired);
}

void FormCANSendDBCChanged::closePage()
{
    flushSendList();
}

// ------------------------------------------------------------------ widgets

void FormCANSendDBCChanged::buildRightPane()
{
    auto *pane = new QVBoxLayout(rightPane());
    pane->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(1);
    auto button = [this](const char *name, const char *icon, const QString &tip) {
        auto *b = new QToolButton(rightPane());
        b->setObjectName(QLatin1String(name));
        b->setIcon(QIcon(QLatin1String(icon)));
        b->setToolTip(tip);
        return b;
    };
    pushButtonListDelete = button("pushButtonListDelete", ":/image/delete2.png", tr("删除选择行"));
    pushButtonListClear = button("pushButtonListClear", ":/image/clear2.png", tr("清空列表"));
    row->addWidget(pushButtonListDelete);
    row->addWidget(pushButtonListClear);
    row->addStretch(1);
    addSendControls(row, {tr("顺序发送"), tr("并行发送")});
    pane->addLayout(row);

    labelListNote = new QLabel(rightPane());
    labelListNote->setObjectName(QStringLiteral("labelListNote"));
    labelListNote->setWordWrap(true);
    labelListNote->setStyleSheet(QStringLiteral("color: rgb(200, 60, 0);"));
    labelListNote->hide();
    pane->addWidget(labelListNote);

    auto *splitterList = new QSplitter(Qt::Vertical, rightPane());
    splitterList->setObjectName(QStringLiteral("splitterList"));
    treeWidgetMsgSendList = new QTreeWidget(splitterList);
    treeWidgetMsgSendList->setObjectName(QStringLiteral("treeWidgetMsgSendList"));
    cellEditor = SigChangeList::CellEditor(treeWidgetMsgSendList);
    // Titles on two lines: the columns side by side in the pane beside the
    // message list.
    SigChangeList::setupListTree(treeWidgetMsgSendList,
                                 FitContents::twoLineTitles({tr("消息名称"), tr("信号名称"), tr("实际值"),
                                                             tr("原始值(Hex)"), tr("变化方式"), tr("变化公式"),
                                                             tr("间隔(ms)"), tr("注释")}));
    treeWidgetMsgSendList->setStyleSheet(QStringLiteral("selection-background-color: rgb(203, 207, 255);"));
    // From their least, the columns widen to their titles and what the
    // rows show (the change types in every word they can take), so that
    // they show side by side, the interval taking the rest. The comments
    // are no column (they would push the others out of the pane): they are
    // in the tips of the names, a signal's also in the signal panel.
    QHeaderView *listHeader = treeWidgetMsgSendList->header();
    for (int c = 0; c + 1 < Columns; ++c) {
        listHeader->resizeSection(c, listHeader->minimumSectionSize());
        if (c == CType)
            FitContents::fitColumnTexts(treeWidgetMsgSendList, c, changeTypeNames);
        else if (c == CRaw) // a classic frame's eight bytes whole
            FitContents::fitColumnTexts(treeWidgetMsgSendList, c, {QStringLiteral("00 00 00 00 00 00 00 00")});
        else
            FitContents::fitColumnToItems(treeWidgetMsgSendList, c);
    }
    treeWidgetMsgSendList->setColumnHidden(CComment, true);
    splitterList->addWidget(treeWidgetMsgSendList);
    splitterList->addWidget(buildSignalPanel(splitterList));
    splitterList->setSizes({420, 240});
    pane->addWidget(splitterList, 1);

    connect(pushButtonListDelete, &QToolButton::clicked, this, &FormCANSendDBCChanged::on_pushButtonListDelete_clicked);
    connect(pushButtonListClear, &QToolButton::clicked, this, &FormCANSendDBCChanged::on_pushButtonListClear_clicked);
    connect(pushButtonListSend, &QPushButton::clicked, this, &FormCANSendDBCChanged::on_pushButtonListSend_clicked);
    connect(spinBoxListSendTimes, qOverload<int>(&QSpinBox::valueChanged), this,
            &FormCANSendDBCChanged::on_spinBoxListSendTimes_valueChanged);
    connect(treeWidgetMsgSendList, &QTreeWidget::itemClicked, this,
            &FormCANSendDBCChanged::on_treeWidgetMsgSendList_itemClicked);
    connect(treeWidgetMsgSendList, &QTreeWidget::itemDoubleClicked, this,
            &FormCANSendDBCChanged::on_treeWidgetMsgSendList_itemDoubleClicked);
    connect(treeWidgetMsgSendList, &QTreeWidget::itemSelectionChanged, this,
            &FormCANSendDBCChanged::on_treeWidgetMsgSendList_itemSelectionChanged);
    connect(comboBoxValueDescription, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FormCANSendDBCChanged::on_comboBoxValueDescription_currentIndexChanged);
    connect(comboBoxValueChangeType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FormCANSendDBCChanged::on_comboBoxValueChangeType_currentIndexChanged);
    connectValueEditors(true);
}

QWidget *FormCANSendDBCChanged::buildSignalPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *groupBox = new QGroupBox(tr("信号信息"), panel);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *grid = new QGridLayout(groupBox);
    lineEditSigName = readOnlyLine(groupBox, "lineEditSigName");
    doubleSpinBoxRealValue = new QDoubleSpinBox(groupBox);
    doubleSpinBoxRealValue->setObjectName(QStringLiteral("doubleSpinBoxRealValue"));
    doubleSpinBoxRealValue->setDecimals(2);
    doubleSpinBoxRealValue->setSingleStep(1);
    doubleSpinBoxRealValue->setRange(0, 0);
    lineEditRawValue = new QLineEdit(groupBox);
    lineEditRawValue->setObjectName(QStringLiteral("lineEditRawValue"));
    lineEditRawValue->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-fA-F0-9]{0,16}")), lineEditRawValue));
    comboBoxValueDescription = new QComboBox(groupBox);
    comboBoxValueDescription->setObjectName(QStringLiteral("comboBoxValueDescription"));
    lineEditValueType = readOnlyLine(groupBox, "lineEditValueType");
    lineEditMux = readOnlyLine(groupBox, "lineEditMux");
    lineEditUnit = readOnlyLine(groupBox, "lineEditUnit");
    lineEditScale = readOnlyLine(groupBox, "lineEditScale");
    lineEditOffset = readOnlyLine(groupBox, "lineEditOffset");
    lineEditStartBit = readOnlyLine(groupBox, "lineEditStartBit");
    lineEditBitWidth = readOnlyLine(groupBox, "lineEditBitWidth");
    lineEditComments = readOnlyLine(groupBox, "lineEditComments");
    const QList<QPair<QString, QWidget *>> fields = {
        {tr("信号名："), lineEditSigName},        {tr("实际值："), doubleSpinBoxRealValue},
        {tr("原始值(Hex)："), lineEditRawValue}, {tr("值描述："), comboBoxValueDescription},
        {tr("值类型："), lineEditValueType},      {tr("复用器："), lineEditMux},
        {tr("值单位："), lineEditUnit},           {tr("变换比例："), lineEditScale},
        {tr("变换偏移："), lineEditOffset},       {tr("起始位："), lineEditStartBit},
        {tr("值位宽："), lineEditBitWidth},       {tr("注释："), lineEditComments},
    };
    for (int i = 0; i < fields.size(); ++i) {
        const int r = i < 4 ? i : (i - 4) / 2 + 4;
        const int c = i < 4 ? 0 : ((i - 4) % 2) * 2;
        grid->addWidget(new QLabel(fields.at(i).first, groupBox), r, c);
        grid->addWidget(fields.at(i).second, r, c + 1, 1, i < 4 ? 3 : 1);
    }
    layout->addWidget(groupBox, 3);

    auto *groupBox2 = new QGroupBox(tr("信号值变化"), panel);
    groupBox2->setObjectName(QStringLiteral("groupBox_2"));
    auto *changeLayout = new QVBoxLayout(groupBox2);
    auto *form = new QFormLayout;
    comboBoxValueChangeType = new QComboBox(groupBox2);
    comboBoxValueChangeType->setObjectName(QStringLiteral("comboBoxValueChangeType"));
    comboBoxValueChangeType->addItems(changeTypeNames);
    comboBoxValueChangeType->setEnabled(false);
    lineEditChangeFormula = readOnlyLine(groupBox2, "lineEditChangeFormula");
    form->addRow(tr("变化方式："), comboBoxValueChangeType);
    form->addRow(tr("变化公式："), lineEditChangeFormula);
    changeLayout->addLayout(form);
    m_paramArea = new QWidget(groupBox2);
    verticalLayoutChangeParameter = new QVBoxLayout(m_paramArea);
    verticalLayoutChangeParameter->setObjectName(QStringLiteral("verticalLayoutChangeParameter"));
    verticalLayoutChangeParameter->setContentsMargins(0, 0, 0, 0);
    changeLayout->addWidget(m_paramArea);
    changeLayout->addStretch(1);
    layout->addWidget(groupBox2, 2);
    return panel;
}

void FormCANSendDBCChanged::connectValueEditors(bool on)
{
    if (on) {
        connect(doubleSpinBoxRealValue, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                &FormCANSendDBCChanged::on_doubleSpinBoxRealValue_valueChanged, Qt::UniqueConnection);
        connect(lineEditRawValue, &QLineEdit::textChanged, this, &FormCANSendDBCChanged::on_lineEditRawValue_textChanged,
                Qt::UniqueConnection);
    } else {
        disconnect(doubleSpinBoxRealValue, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                   &FormCANSendDBCChanged::on_doubleSpinBoxRealValue_valueChanged);
        disconnect(lineEditRawValue, &QLineEdit::textChanged, this,
                   &FormCANSendDBCChanged::on_lineEditRawValue_textChanged);
    }
}

// ---------------------------------------------------------------- channel

void FormCANSendDBCChanged::devChannelSelected(const QString &text)
{
    flushSendList(); // under the old key
    loadingFlag = true;
    const bool selected = selectDevChannel(text);
    setDatabase(selected ? channelDatabase() : QSharedPointer<DBCDecoder>());
    emptyList();
    loadingFlag = false;
    loadSendList();
}

void FormCANSendDBCChanged::devicesUpdated(const QList<DEV_STATE> &list)
{
    for (ThreadSendCANChanged *t : qAsConst(sendThreads))
        t->on_DevStateChanged(list);
}

void FormCANSendDBCChanged::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    emit DevStateChanged(list);
    if (!updateDevChannelList(list)) {
        selectDevChannel(comboBoxDevAndChannel->currentText());
        const QSharedPointer<DBCDecoder> db = channelDatabase();
        const QString oldPath = database() ? database()->FileName : QString();
        const QString newPath = db ? db->FileName : QString();
        if (oldPath.compare(newPath, Qt::CaseInsensitive) != 0)
            devChannelSelected(comboBoxDevAndChannel->currentText());
    }
}

void FormCANSendDBCChanged::emptyList()
{
    const QList<DBC_CHG_MESSAGE> old = m_sendList;
    m_sendList.clear();
    for (const DBC_CHG_MESSAGE &m : old)
        for (const DBC_CHG_SIGNAL &sig : m.chgSignals)
            dropForm(sig.paramForm);
    clearChangeArea();
    treeWidgetMsgSendList->clear();
    forgetSelection();
}

void FormCANSendDBCChanged::clearChangeArea()
{
    clearSignalInfo();
    clearChangeParameterArea();
    {
        const QSignalBlocker block(comboBoxValueChangeType);
        comboBoxValueChangeType->setCurrentIndex(0);
    }
    comboBoxValueChangeType->setEnabled(false);
    lineEditChangeFormula->clear();
}

void FormCANSendDBCChanged::forgetSelection()
{
    currentItem = nullptr;
    cellEditor.forget();
    currentMsgIndex = -1;
}

// ------------------------------------------------------------------- list

void FormCANSendDBCChanged::addEntry(const DBC_MESSAGE &msg, DeviceLimits::Report *lacks)
{
    // While the list runs every entry goes out at once: one the device
    // cannot send as it stands is named and not added.
    if (isSending()) {
        DeviceLimits::Report one;
        DbcSend::messageLimits(msg, m_sendList.size(), DevState.CANFDSupport != 0, &one);
        if (!one.isEmpty()) {
            lacks->append(one);
            return;
        }
    }
    DBC_CHG_MESSAGE entry = DbcChange::makeEntry(msg);
    addSendListItem(entry);
    m_sendList.append(entry);
}

DeviceLimits::Report FormCANSendDBCChanged::listLimits() const
{
    DeviceLimits::Report lacks;
    for (int i = 0; i < m_sendList.size(); ++i)
        DbcSend::messageLimits(m_sendList.at(i), i, DevState.CANFDSupport != 0, &lacks);
    return lacks;
}

void FormCANSendDBCChanged::addMessageToSendList()
{
    DBC_MESSAGE msg;
    DeviceLimits::Report lacks;
    if (listedMessage(tableViewMessages->currentIndex().row(), &msg))
        addEntry(msg, &lacks);
    updateRunningSends();
    saveSendList();
    refuseBeyondDevice(lacks);
}

void FormCANSendDBCChanged::addAllMessageToSendList()
{
    DeviceLimits::Report lacks;
    for (int r = 0; r < messageProxy()->rowCount(); ++r) {
        DBC_MESSAGE msg;
        if (listedMessage(r, &msg))
            addEntry(msg, &lacks);
    }
    updateRunningSends();
    saveSendList();
    refuseBeyondDevice(lacks);
}

void FormCANSendDBCChanged::messageAddedByDoubleClick()
{
    updateRunningSends();
}

void FormCANSendDBCChanged::addSendListItem(const DBC_CHG_MESSAGE &msg)
{
    auto *top = new QTreeWidgetItem;
    top->setText(CName, msg.Name);
    top->setText(CRaw, DbcChange::dataBytesText(msg));
    top->setText(CInterval, QString::number(msg.CycleTime));
    top->setText(CComment, msg.Comment);
    // A CAN FD frame's bytes may be longer than their column: the whole in
    // their tip. The comments are in the tips of the names.
    top->setToolTip(CRaw, top->text(CRaw));
    top->setToolTip(CComment, msg.Comment);
    top->setToolTip(CName, DbcSend::nameTip(msg.Name, msg.Comment));
    for (const DBC_CHG_SIGNAL &s : msg.chgSignals) {
        auto *child = new QTreeWidgetItem(top);
        child->setText(CSignal, s.Name);
        child->setText(CReal, DbcChange::physText(physicalValue(s, s.RawValue)));
        child->setText(CRaw, DbcSend::rawText(s.RawValue));
        child->setText(CType, changeTypeNames.value(0));
        child->setText(CComment, s.Comment);
        child->setToolTip(CComment, s.Comment);
        child->setToolTip(CSignal, DbcSend::nameTip(s.Name, s.Comment));
    }
    treeWidgetMsgSendList->addTopLevelItem(top);
    treeWidgetMsgSendList->expandAll();
    comboBoxValueChangeType->setEnabled(false);
}

void FormCANSendDBCChanged::refreshRows(int index)
{
    QTreeWidgetItem *top = treeWidgetMsgSendList->topLevelItem(index);
    if (!top || index < 0 || index >= m_sendList.size())
        return;
    const DBC_CHG_MESSAGE &m = m_sendList.at(index);
    top->setText(CRaw, DbcChange::dataBytesText(m));
    for (int j = 0; j < m.chgSignals.size() && j < top->childCount(); ++j) {
        top->child(j)->setText(CReal, DbcChange::physText(m.chgSignals.at(j).realValue));
        top->child(j)->setText(CRaw, DbcSend::rawText(m.chgSignals.at(j).RawValue));
    }
}

void FormCANSendDBCChanged::on_pushButtonListDelete_clicked()
{
    if (!SigChangeList::confirmDelete(this, currentMsgIndex))
        return;
    const int i = currentMsgIndex;
    if (i >= 0 && i < m_sendList.size()) {
        const DBC_CHG_MESSAGE removed = m_sendList.takeAt(i);
        for (const DBC_CHG_SIGNAL &sig : removed.chgSignals)
            dropForm(sig.paramForm);
        updateRunningSends();
        if (currentItem) {
            QTreeWidgetItem *top = currentItem->parent() ? currentItem->parent() : currentItem;
            delete top;
        }
        forgetSelection();
        clearChangeArea();
    }
    saveSendList();
}

void FormCANSendDBCChanged::on_pushButtonListClear_clicked()
{
    if (!SigChangeList::confirmClear(this))
        return;
    for (ThreadSendCANChanged *t : qAsConst(sendThreads))
        retireThread(t, m_retired, this);
    sendThreads.clear();
    emptyList();
    saveSendList();
}

// -------------------------------------------------------------- selection

void FormCANSendDBCChanged::on_treeWidgetMsgSendList_itemClicked(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    if (!item)
        return;
    currentItem = item;
    if (QTreeWidgetItem *parent = item->parent()) {
        currentMsgIndex = treeWidgetMsgSendList->indexOfTopLevelItem(parent);
        qCDebug(logSend) << "Signal" << item->text(CSignal) << "of message" << parent->text(CName)
                         << "chosen, row" << currentMsgIndex;
        if (currentMsgIndex < 0 || currentMsgIndex >= m_sendList.size())
            return;
        currentMessage = m_sendList.at(currentMsgIndex);
        const int j = DbcChange::signalIndex(currentMessage, item->text(CSignal));
        if (j < 0)
            return;
        const DBC_CHG_SIGNAL sig = currentMessage.chgSignals.at(j);
        clearSignalInfo();
        showSignalInfo(currentMessage, sig);
        currentSignal = sig;
        comboBoxValueChangeType->setEnabled(true);
        if (sig.changeType >= 0 && sig.changeType < changeTypeNames.size())
            comboBoxValueChangeType->setCurrentIndex(sig.changeType);
        showChangeForm(sig.changeType, sig.paramForm);
        lineEditChangeFormula->setText(SigChangeList::describe(sig.changeType, sig.paramForm, false));
        return;
    }
    currentMsgIndex = treeWidgetMsgSendList->indexOfTopLevelItem(item);
    clearChangeArea();
}

void FormCANSendDBCChanged::clearSignalInfo()
{
    connectValueEditors(false);
    lineEditSigName->clear();
    doubleSpinBoxRealValue->setValue(0);
    lineEditRawValue->clear();
    {
        const QSignalBlocker block(comboBoxValueDescription);
        comboBoxValueDescription->clear();
    }
    for (QLineEdit *e : {lineEditValueType, lineEditMux, lineEditUnit, lineEditStartBit, lineEditBitWidth, lineEditScale,
                         lineEditOffset, lineEditComments})
        e->clear();
    labelListNote->hide();
    connectValueEditors(true);
}

void FormCANSendDBCChanged::showSignalInfo(const DBC_CHG_MESSAGE &msg, const DBC_CHG_SIGNAL &sig)
{
    connectValueEditors(false);
    const DbcSend::MuxState mux = DbcSend::muxState(msg);
    lineEditSigName->setText(sig.Name);
    doubleSpinBoxRealValue->setRange(std::min(sig.Min, sig.Max), std::max(sig.Min, sig.Max));
    doubleSpinBoxRealValue->setValue(physicalValue(sig, sig.RawValue));
    lineEditRawValue->setText(DbcSend::rawText(sig.RawValue));
    {
        const QSignalBlocker block(comboBoxValueDescription);
        comboBoxValueDescription->clear();
        if (!sig.ValueDescs.isEmpty()) {
            for (const QString &desc : qAsConst(sig.ValueDescs))
                comboBoxValueDescription->addItem(desc, valueOfDescription(desc));
            const int i = findValueDescIndex(sig);
            if (i >= 0 && i < comboBoxValueDescription->count())
                comboBoxValueDescription->setCurrentIndex(i);
        }
    }
    comboBoxValueDescription->setEnabled(DbcSend::isActive(sig, mux));
    switch (sig.ValueType) {
    case 0:
        lineEditValueType->setText(sig.IsSigned == 1 ? QStringLiteral("int") : QStringLiteral("unsigned int"));
        break;
    case 1:
        lineEditValueType->setText(QStringLiteral("float"));
        break;
    case 2:
        lineEditValueType->setText(QStringLiteral("double"));
        break;
    default:
        lineEditValueType->clear();
    }
    if (mux.hasSwitch)
        lineEditMux->setText(QString::number(uint16_t(mux.selector)));
    lineEditUnit->setText(sig.Unit);
    lineEditStartBit->setText(QString::number(sig.StartBit));
    lineEditBitWidth->setText(QString::number(sig.Length));
    lineEditScale->setText(formatGeneral(sig.Factor));
    lineEditOffset->setText(formatGeneral(sig.Offset));
    lineEditComments->setText(sig.Comment);
    const QStringList overlaps = DbcSend::overlappingSignals(msg);
    if (!overlaps.isEmpty()) {
        labelListNote->setText(tr("注意：以下信号的位互相重叠，修改其中一个会改变另一个：%1")
                                   .arg(overlaps.join(QStringLiteral(", "))));
        labelListNote->show();
    }
    connectValueEditors(true);
}

void FormCANSendDBCChanged::on_comboBoxValueDescription_currentIndexChanged(int index)
{
    const QVariant value = comboBoxValueDescription->itemData(index);
    if (!value.isValid() || !currentItem)
        return;
    applyRawValue(value.toULongLong());
}

// -------------------------------------------------------------- cell edits

void FormCANSendDBCChanged::on_treeWidgetMsgSendList_itemDoubleClicked(QTreeWidgetItem *item, int column)
{
    cellEditor.openEditable(item, column, CInterval, CReal, CRaw,
                            [this](int i) { return i >= 0 && i < m_sendList.size(); });
}

void FormCANSendDBCChanged::on_treeWidgetMsgSendList_itemSelectionChanged()
{
    closeEditor();
}

void FormCANSendDBCChanged::closeEditor()
{
    const SigChangeList::CellEditor::Cell cell = cellEditor.close();
    if (!cell.item)
        return;
    // A typed value the entry cannot hold is refused with its place: the
    // cell shows what the entry keeps, nothing is stored or sent changed.
    QString problem;
    if (cell.signal < 0) {
        const int i = cell.entry;
        if (cell.column == CInterval && i >= 0 && i < m_sendList.size()) {
            const NumberField::Integer ms = NumberField::parseInteger(cell.text, 0, 0x7FFFFFFF);
            if (ms.ok())
                m_sendList[i].CycleTime = uint32_t(ms.value);
            else
                problem = NumberField::problem(ms, cell.text);
            cell.item->setText(CInterval, QString::number(m_sendList.at(i).CycleTime));
        }
    } else if (cell.entry < m_sendList.size() && cell.signal < m_sendList.at(cell.entry).chgSignals.size()) {
        const int i = cell.entry;
        const int j = cell.signal;
        DBC_CHG_MESSAGE entry = m_sendList.at(i);
        const DBC_CHG_SIGNAL &old = entry.chgSignals.at(j);
        if (cell.column == CReal) {
            double v = 0;
            if (SignalField::readPhysical(old, cell.text, &v, &problem)) {
                DbcChange::setSignalPhysical(entry, j, v);
                qCDebug(logSend) << "Signal value changed to" << entry.chgSignals.at(j).realValue;
            }
        } else {
            uint64_t raw = 0;
            if (SignalField::readRaw(old, cell.text, &raw, &problem))
                DbcChange::setSignalRaw(entry, j, raw);
        }
        const DBC_CHG_SIGNAL &sig = entry.chgSignals.at(j);
        cell.item->setText(CReal, DbcChange::physText(sig.realValue));
        cell.item->setText(CRaw, DbcSend::rawText(sig.RawValue));
        cell.item->parent()->setText(CRaw, DbcChange::dataBytesText(entry));
        m_sendList[i] = entry;
    }
    if (!problem.isEmpty()) {
        refuse(cell.item, cell.column, problem);
        return;
    }
    updateRunningSends();
    saveSendList();
}

void FormCANSendDBCChanged::refuse(const QTreeWidgetItem *item, int column, const QString &problem)
{
    const QTreeWidgetItem *title = treeWidgetMsgSendList->headerItem();
    const QString what = item->parent() ? item->text(CSignal) : item->text(CName);
    const QString place =
        tr("%1“%2”：%3").arg(what, title ? title->text(column) : QString(), problem);
    qCWarning(logSend).noquote() << "DBC signal change value refused:" << place;
    labelListNote->setText(tr("未采用：%1").arg(place));
    labelListNote->show();
    Prompter::warning(this, tr("警告"), tr("未采用：%1").arg(place));
}

// ---------------------------------------------------------- signal values

void FormCANSendDBCChanged::commitCurrentSignal()
{
    if (currentMsgIndex < 0 || currentMsgIndex >= m_sendList.size())
        return;
    DBC_CHG_MESSAGE entry = m_sendList.at(currentMsgIndex);
    const int j = DbcChange::signalIndex(entry, currentSignal.Name);
    if (j >= 0) {
        entry.chgSignals[j] = currentSignal;
        insertRawSignal(currentSignal, currentSignal.RawValue, entry.Data);
        currentMessage = entry;
    }
    m_sendList[currentMsgIndex] = entry;
}

void FormCANSendDBCChanged::updateCurrentRowTexts()
{
    connectValueEditors(false);
    lineEditRawValue->setText(DbcSend::rawText(currentSignal.RawValue));
    lineEditRawValue->setToolTip(QString());
    lineEditRawValue->setStyleSheet(QString());
    doubleSpinBoxRealValue->setValue(currentSignal.realValue);
    if (!currentSignal.ValueDescs.isEmpty()) {
        const int i = findValueDescIndex(currentSignal);
        if (i >= 0 && i < comboBoxValueDescription->count()) {
            const QSignalBlocker block(comboBoxValueDescription);
            comboBoxValueDescription->setCurrentIndex(i);
        }
    }
    connectValueEditors(true);
    commitCurrentSignal();
    if (currentItem && currentItem->parent()) {
        currentItem->setText(CRaw, DbcSend::rawText(currentSignal.RawValue));
        currentItem->setText(CReal, DbcChange::physText(currentSignal.realValue));
        currentItem->parent()->setText(CRaw, DbcChange::dataBytesText(currentMessage));
    }
    updateRunningSends();
}

void FormCANSendDBCChanged::applyPhysicalValue(double x)
{
    // Limited to the signal's range, then coded; the value shown is the one
    // the raw value codes (what the signal's resolution allows).
    const double v = DbcSend::limitPhysical(currentSignal, x);
    currentSignal.RawValue = physicalToRaw(currentSignal, v);
    currentSignal.realValue = physicalValue(currentSignal, currentSignal.RawValue);
    updateCurrentRowTexts();
}

void FormCANSendDBCChanged::applyRawValue(uint64_t raw)
{
    // The caller read `raw` as a value the signal holds (SignalField::readRaw).
    currentSignal.RawValue = raw;
    currentSignal.realValue = physicalValue(currentSignal, currentSignal.RawValue);
    updateCurrentRowTexts();
}

void FormCANSendDBCChanged::on_doubleSpinBoxRealValue_valueChanged(double value)
{
    if (!currentItem || !currentItem->parent())
        return;
    applyPhysicalValue(value);
}

void FormCANSendDBCChanged::on_lineEditRawValue_textChanged(const QString &text)
{
    if (!currentItem || !currentItem->parent())
        return;
    // While it does not read, the field is marked and the signal keeps its
    // value; a value the signal holds is taken as typed.
    uint64_t raw = 0;
    QString problem;
    if (!SignalField::readRaw(currentSignal, text, &raw, &problem)) {
        if (!text.trimmed().isEmpty())
            qCDebug(logSend).noquote() << "raw value of" << currentSignal.Name << "not taken:" << problem;
        labelListNote->setText(tr("原始值未采用：%1").arg(problem));
        labelListNote->show();
        lineEditRawValue->setToolTip(problem);
        lineEditRawValue->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
        return;
    }
    lineEditRawValue->setToolTip(QString());
    lineEditRawValue->setStyleSheet(QString());
    labelListNote->hide();
    applyRawValue(raw);
}

// ---------------------------------------------------------- change types

QString FormCANSendDBCChanged::describe(int changeType, QObject *form) const
{
    return SigChangeList::describe(changeType, form, true);
}

SigChangeForm *FormCANSendDBCChanged::createParameterForm(int changeType, const DBC_SIGNAL &sig)
{
    return SigChangeList::restoreForm(changeType, sig.Min, sig.Max, {}, this,
                                      &FormCANSendDBCChanged::on_ParameterValueChanged);
}

void FormCANSendDBCChanged::dropForm(QObject *form)
{
    SigChangeList::dropUnusedForm(
        form, m_sendList, [](const DBC_CHG_MESSAGE &m) { return m.chgSignals; },
        [](const DBC_CHG_SIGNAL &sig) { return sig.paramForm.data(); });
}

void FormCANSendDBCChanged::clearChangeParameterArea()
{
    SigChangeList::clearArea(verticalLayoutChangeParameter, this);
}

void FormCANSendDBCChanged::showChangeForm(int changeType, QObject *form)
{
    SigChangeList::showInArea(verticalLayoutChangeParameter, this, changeType, form);
}

SigChangeForm *FormCANSendDBCChanged::shownForm() const
{
    return SigChangeList::shownForm(verticalLayoutChangeParameter);
}

void FormCANSendDBCChanged::on_comboBoxValueChangeType_currentIndexChanged(int index)
{
    clearChangeParameterArea();
    const bool signalRow = currentItem && currentItem->parent();
    const bool valid = currentMsgIndex >= 0 && currentMsgIndex < m_sendList.size();
    const int code = index; // the entries are the change types in code order
    if (code <= 0) {
        lineEditChangeFormula->clear();
        if (signalRow && valid) {
            DBC_CHG_MESSAGE &entry = m_sendList[currentMsgIndex];
            const int j = DbcChange::signalIndex(entry, currentSignal.Name);
            if (j >= 0) {
                QObject *old = entry.chgSignals[j].paramForm;
                entry.chgSignals[j].changeType = 0;
                entry.chgSignals[j].paramForm = nullptr;
                currentSignal = entry.chgSignals.at(j);
                currentItem->setText(CFormula, QString());
                dropForm(old);
            }
        }
    } else if (signalRow && valid) {
        DBC_CHG_MESSAGE &entry = m_sendList[currentMsgIndex];
        const int j = DbcChange::signalIndex(entry, currentSignal.Name);
        if (j >= 0) {
            DBC_CHG_SIGNAL &sig = entry.chgSignals[j];
            QObject *form = sig.paramForm;
            QObject *old = nullptr;
            if (sig.changeType != code || !form) {
                old = form;
                form = createParameterForm(code, sig);
                if (code == SigGen::EqualDiff)
                    qCDebug(logSend) << "Equal-step change starts at" << sig.realValue;
            }
            sig.changeType = code;
            sig.paramForm = form;
            showChangeForm(code, form);
            lineEditChangeFormula->setText(SigChangeList::describe(code, form, false));
            currentItem->setText(CFormula, describe(code, form));
            currentSignal = sig;
            dropForm(old);
        }
    }
    if (signalRow)
        currentItem->setText(CType, comboBoxValueChangeType->itemText(index));
    updateRunningSends();
    saveSendList();
}

void FormCANSendDBCChanged::on_ParameterValueChanged()
{
    if (loadingFlag)
        return;
    const int code = comboBoxValueChangeType->currentIndex();
    if (code >= 1 && code <= 7 && currentItem && currentItem->parent() && currentSignal.paramForm)
        currentItem->setText(CFormula, describe(code, currentSignal.paramForm));
    updateRunningSends();
    saveSendList();
}

void FormCANSendDBCChanged::applySignalChange(int msgIndex, int sigIndex, int changeType, const QStringList &params)
{
    if (msgIndex < 0 || msgIndex >= m_sendList.size() || sigIndex < 0
        || sigIndex >= m_sendList.at(msgIndex).chgSignals.size())
        return;
    DBC_CHG_MESSAGE &entry = m_sendList[msgIndex];
    DBC_CHG_SIGNAL &sig = entry.chgSignals[sigIndex];
    sig.changeType = changeType;
    sig.paramForm = SigChangeList::restoreForm(changeType, sig.Min, sig.Max, params, this,
                                               &FormCANSendDBCChanged::on_ParameterValueChanged);
    DbcChange::packSignals(entry);
    if (QTreeWidgetItem *row = treeWidgetMsgSendList->topLevelItem(msgIndex)) {
        if (sigIndex < row->childCount()) {
            row->child(sigIndex)->setText(CType, sig.paramForm ? changeTypeNames.value(changeType) : QString());
            row->child(sigIndex)->setText(CFormula, describe(changeType, sig.paramForm));
        }
    }
}

// ------------------------------------------------------------ stored list

QString FormCANSendDBCChanged::sendListKey() const
{
    return DbcChange::sendListKey(uint32_t(DevState.DevHandle), CANIndex, database() ? database()->FileName : QString());
}

void FormCANSendDBCChanged::saveSendList()
{
    if (loadingFlag || !database())
        return;
    m_dirty = true;
    m_listKey = sendListKey();
    m_saveTimer.start();
}

void FormCANSendDBCChanged::flushSendList()
{
    m_saveTimer.stop();
    if (!m_dirty)
        return;
    m_dirty = false;
    DbcChange::writeList(*m_listFile, m_listKey, m_sendList, [](const DBC_CHG_SIGNAL &s) {
        const SigChangeForm *f = formOf(s.paramForm);
        return f ? f->saveParams() : QStringList();
    });
    m_listFile->sync();
    if (m_listFile->status() != QSettings::NoError)
        qCWarning(logData).noquote() << "CANSendList.ini could not be written:" << m_listFile->fileName();
}

void FormCANSendDBCChanged::loadSendList()
{
    labelListNote->hide();
    const QSharedPointer<DBCDecoder> db = database();
    if (!db)
        return;
    m_listFile->sync();
    const QList<DbcChange::StoredEntry> stored = DbcChange::readList(*m_listFile, sendListKey());
    if (stored.isEmpty())
        return;
    loadingFlag = true;
    QStringList missing;
    QList<int> origin;
    const QList<DBC_CHG_MESSAGE> entries = DbcChange::restoreEntries(stored, *db, &missing, &origin);
    for (int i = 0; i < entries.size(); ++i) {
        DBC_CHG_MESSAGE entry = entries.at(i);
        for (DBC_CHG_SIGNAL &s : entry.chgSignals)
            s.changeType = 0; // applySignalChange sets each stored type with its form
        addSendListItem(entry);
        m_sendList.append(entry);
        const int idx = m_sendList.size() - 1;
        const DbcChange::StoredEntry &e = stored.at(origin.at(i));
        for (int j = 0; j < e.sigs.size() && j < entry.chgSignals.size(); ++j)
            if (e.sigs.at(j).changeType > 0)
                applySignalChange(idx, j, e.sigs.at(j).changeType, e.sigs.at(j).params);
        refreshRows(idx);
    }
    loadingFlag = false;
    if (!missing.isEmpty()) {
        const QString text = tr("保存的发送列表中有%1条消息在当前DBC文件中不存在，已跳过：%2")
                                 .arg(missing.size())
                                 .arg(missing.join(QStringLiteral(", ")));
        qCWarning(logSend).noquote() << text;
        labelListNote->setText(text);
        labelListNote->show();
    }
    updateRunningSends();
}

// --------------------------------------------------------------- sending

bool FormCANSendDBCChanged::workRuns() const
{
    if (m_sending)
        return true;
    for (const ThreadSendCANChanged *t : sendThreads)
        if (t->isRunning())
            return true;
    for (const ThreadSendCANChanged *t : m_retired)
        if (t->isRunning())
            return true;
    return false;
}

QList<DBC_CHG_MESSAGE> FormCANSendDBCChanged::snapshotList() const
{
    QList<DBC_CHG_MESSAGE> out;
    for (int i = 0; i < m_sendList.size(); ++i) {
        DBC_CHG_MESSAGE e = m_sendList.at(i);
        for (DBC_CHG_SIGNAL &s : e.chgSignals) {
            if (const SigChangeForm *f = formOf(s.paramForm))
                s.params = f->parameters();
            else if (s.changeType != 0)
                s.changeType = 0; // a stored type without a form changes nothing
        }
        out.append(e);
    }
    return out;
}

void FormCANSendDBCChanged::setSending(bool on)
{
    m_sending = on;
    pushButtonListSend->setText(on ? tr("停止发送") : tr("列表发送"));
    doubleSpinBoxRealValue->setEnabled(!on);
    lineEditRawValue->setEnabled(!on);
    updateEntryLock();
}

void FormCANSendDBCChanged::on_pushButtonListSend_clicked()
{
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备！"));
        return;
    }
    if (isSending()) {
        stopSend();
        return;
    }
    if (refuseBeyondDevice(listLimits()))
        return;
    for (ThreadSendCANChanged *t : qAsConst(sendThreads))
        retireThread(t, m_retired, this);
    sendThreads.clear();
    sequentialSend = comboBoxListSendMode->currentIndex() == 0; // "顺序发送", "并行发送"
    const int n = spinBoxListSendTimes->value();
    if (n == 0) {
        setSending(false);
        return;
    }
    auto *t = new ThreadSendCANChanged(DevState, char(CANIndex), snapshotList(), n);
    using T = ThreadSendCANChanged;
    connect(t, qOverload<int, char, QList<CANFD_MSG>>(&T::dataSended), this,
            qOverload<int, char, QList<CANFD_MSG>>(&DbcSendFrame::dataSended));
    connect(t, qOverload<int, char, QList<CAN_MSG>>(&T::dataSended), this,
            qOverload<int, char, QList<CAN_MSG>>(&DbcSendFrame::dataSended));
    connect(t, &T::dataSendEnd, this, &FormCANSendDBCChanged::dataSendEnd);
    connect(t, &T::RetryInitDev, this, &DbcSendFrame::on_RetryInitDev);
    connect(t, &T::sendFailed, this, &FormCANSendDBCChanged::threadFailed);
    t->setFailType(comboBoxFailType->currentIndex());
    t->setParallel(!sequentialSend);
    sendThreads.append(t);
    for (ThreadSendCANChanged *t : qAsConst(sendThreads))
        t->start(QThread::InheritPriority);
    setSending(true);
}

void FormCANSendDBCChanged::stopSend()
{
    for (ThreadSendCANChanged *t : qAsConst(sendThreads))
        t->stopSend();
    if (pushButtonListSend)
        setSending(false);
}

void FormCANSendDBCChanged::dataSendEnd(int SendedMsgNum, int sendTimeMs)
{
    Q_UNUSED(SendedMsgNum)
    Q_UNUSED(sendTimeMs)
    for (ThreadSendCANChanged *t : qAsConst(sendThreads))
        if (t != sender() && t->isRunning() && !t->hasEnded())
            return;
    setSending(false);
}

void FormCANSendDBCChanged::threadFailed(int reason)
{
    if (reason == ThreadSendCANChanged::NotTaken)
        Prompter::warning(this, tr("警告"), tr("设备未能接收全部数据，发送已停止！"));
    else
        Prompter::warning(this, tr("警告"), tr("发送失败，设备连接已断开！"));
}

void FormCANSendDBCChanged::updateRunningSends()
{
    if (!isSending())
        return;
    for (ThreadSendCANChanged *t : qAsConst(sendThreads))
        t->syncData(snapshotList());
}

void FormCANSendDBCChanged::on_spinBoxListSendTimes_valueChanged(int value)
{
    for (ThreadSendCANChanged *t : qAsConst(sendThreads))
        t->setSendTimes(value);
}
