#include "formsendkwpmsg.h"

#include "filedialogex.h"
#include "kwpentries.h"
#include "kwplistfile.h"
#include "kwprecord.h"
#include "prompter.h"
#include "threadsendkwpdata.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QSpinBox *hexSpinBox(QWidget *parent, const char *name)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, 255);
    box->setDisplayIntegerBase(16);
    box->setPrefix(QStringLiteral("0x"));
    return box;
}

const QString kComboStyle = QStringLiteral("QComboBox{border-width:0;border-style:outset}");

} // namespace

FormSendKWPMsg::FormSendKWPMsg(QList<DEV_STATE> DevStateList, QWidget *parent)
    : SendPage(parent)
    , DevStateList(DevStateList)
    , m_listTempFileName(KwpListFile::tempFileName())
{
    setObjectName(QStringLiteral("FormSendKWPMsg"));
    qDebug() << "FormSendKWPMsg";
    buildForm();
    buildListMenu();
    addDevChannelItems(DevStateList);
    if (QFileInfo::exists(m_listTempFileName))
        openListFile(m_listTempFileName);
    QTimer::singleShot(10, this, &FormSendKWPMsg::showTheTitle);
}

FormSendKWPMsg::~FormSendKWPMsg()
{
    // Threads still running end on their own and delete themselves; the page
    // never waits for them.
    QSet<ThreadSendKWPData *> threads = m_retired;
    if (m_thread)
        threads.insert(m_thread);
    m_retired.clear();
    m_thread = nullptr;
    for (ThreadSendKWPData *t : threads) {
        disconnect(t, nullptr, this, nullptr);
        t->stopSend();
        if (!t->isRunning()) {
            delete t;
            continue;
        }
        connect(t, &QThread::finished, t, &QObject::deleteLater);
        if (t->isFinished())
            t->deleteLater();
    }
}

void FormSendKWPMsg::buildForm()
{
    resize(1001, 576);
    auto *outer = new QVBoxLayout(this);

    auto *devLine = new QHBoxLayout;
    auto *devLabel = new QLabel(tr("设备通道："), this);
    devLabel->setMinimumWidth(60);
    comboBoxDevAndChannel = new QComboBox(this);
    comboBoxDevAndChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    comboBoxDevAndChannel->setMinimumWidth(250);
    devLine->addWidget(devLabel);
    devLine->addWidget(comboBoxDevAndChannel);
    devLine->addStretch();
    outer->addLayout(devLine);

    auto *editLine = new QHBoxLayout;
    comboBoxMsgType = new QComboBox(this);
    comboBoxMsgType->setObjectName(QStringLiteral("comboBoxMsgType"));
    comboBoxMsgType->addItems(KwpRecord::typeNames());
    spinBoxFmt = hexSpinBox(this, "spinBoxFmt");
    spinBoxTgt = hexSpinBox(this, "spinBoxTgt");
    spinBoxSrc = hexSpinBox(this, "spinBoxSrc");
    spinBoxSID = hexSpinBox(this, "spinBoxSID");
    spinBoxTime = new QSpinBox(this);
    spinBoxTime->setObjectName(QStringLiteral("spinBoxTime"));
    spinBoxTime->setRange(0, 100000);
    spinBoxTime->setValue(1000);
    const QList<QPair<QString, QWidget *>> editors = {
        {tr("数据类型："), comboBoxMsgType}, {tr("格式："), spinBoxFmt},     {tr("目标地址："), spinBoxTgt},
        {tr("源地址："), spinBoxSrc},        {tr("服务标识："), spinBoxSID}, {tr("帧周期(ms)："), spinBoxTime}};
    for (const auto &e : editors) {
        editLine->addWidget(new QLabel(e.first, this));
        editLine->addWidget(e.second);
    }
    editLine->addStretch();
    outer->addLayout(editLine);

    auto *dataLine = new QHBoxLayout;
    lineEditRawData = new QLineEdit(this);
    lineEditRawData->setObjectName(QStringLiteral("lineEditRawData"));
    pushButtonAddToList = new QPushButton(tr("添加到列表"), this);
    pushButtonAddToList->setObjectName(QStringLiteral("pushButtonAddToList"));
    dataLine->addWidget(new QLabel(tr("原始数据："), this));
    dataLine->addWidget(lineEditRawData);
    dataLine->addWidget(pushButtonAddToList);
    outer->addLayout(dataLine);

    auto *group = new QGroupBox(tr("原始数据"), this);
    group->setObjectName(QStringLiteral("groupBox_3"));
    auto *groupLayout = new QVBoxLayout(group);
    tableWidgetRawData = new QTableWidget(0, 10, group);
    tableWidgetRawData->setObjectName(QStringLiteral("tableWidgetRawData"));
    tableWidgetRawData->setHorizontalHeaderLabels({tr("选择"), tr("数据类型"), tr("格式"), tr("目标地址"), tr("源地址"),
                                                   tr("服务标识"), tr("数据(Hex)"), tr("帧周期(ms)"), tr("发送数据"),
                                                   tr("备注")});
    tableWidgetRawData->horizontalHeader()->setStretchLastSection(true);
    tableWidgetRawData->verticalHeader()->setDefaultSectionSize(25);
    // A row's own send button has no sending of its own: not offered.
    tableWidgetRawData->setColumnHidden(ColSend, true);
    tableWidgetRawData->setColumnWidth(ColSelect, 44);
    tableWidgetRawData->setColumnWidth(ColType, 120);
    tableWidgetRawData->setColumnWidth(ColData, 260);
    groupLayout->addWidget(tableWidgetRawData);

    auto *bottom = new QHBoxLayout;
    toolButtonListActions = new QToolButton(group);
    toolButtonListActions->setObjectName(QStringLiteral("toolButtonListActions"));
    toolButtonListActions->setText(tr("列表操作"));
    toolButtonListActions->setIcon(QIcon(QStringLiteral(":/image/todo_list.png")));
    toolButtonListActions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolButtonListActions->setPopupMode(QToolButton::MenuButtonPopup);
    spinBoxListSendTimes = new QSpinBox(group);
    spinBoxListSendTimes->setObjectName(QStringLiteral("spinBoxListSendTimes"));
    spinBoxListSendTimes->setRange(-1, 10000000);
    spinBoxListSendTimes->setValue(1);
    checkBoxCycleSendList = new QCheckBox(tr("循环发送"), group);
    checkBoxCycleSendList->setObjectName(QStringLiteral("checkBoxCycleSendList"));
    pushButtonListSend = new QPushButton(tr("列表发送"), group);
    pushButtonListSend->setObjectName(QStringLiteral("pushButtonListSend"));
    bottom->addWidget(toolButtonListActions);
    bottom->addStretch();
    bottom->addWidget(new QLabel(tr("发送次数："), group));
    bottom->addWidget(spinBoxListSendTimes);
    bottom->addWidget(checkBoxCycleSendList);
    bottom->addWidget(pushButtonListSend);
    groupLayout->addLayout(bottom);
    outer->addWidget(group, 1);

    comboBoxMsgType->setCurrentIndex(1);
    applyTypeRule(1, spinBoxFmt, spinBoxTgt, spinBoxSrc, spinBoxSID);
    connect(comboBoxMsgType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { applyTypeRule(i, spinBoxFmt, spinBoxTgt, spinBoxSrc, spinBoxSID); });
    connect(pushButtonAddToList, &QPushButton::clicked, this, &FormSendKWPMsg::on_pushButtonAddToList_clicked);
    connect(pushButtonListSend, &QPushButton::clicked, this, &FormSendKWPMsg::on_pushButtonListSend_clicked);
    connect(comboBoxDevAndChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { on_comboBoxDevAndChannel_currentIndexChanged(comboBoxDevAndChannel->itemText(i)); });
}

void FormSendKWPMsg::buildListMenu()
{
    m_listMenu = new QMenu(this);
    struct Act
    {
        const char *text;
        QKeySequence key;
        void (FormSendKWPMsg::*slot)();
    };
    const Act acts[] = {
        {QT_TR_NOOP("全选"), QKeySequence::SelectAll, &FormSendKWPMsg::ActSelectAll_triggered},
        {QT_TR_NOOP("反选"), QKeySequence(QStringLiteral("Ctrl+U")), &FormSendKWPMsg::ActUnSelectAll_triggered},
        {QT_TR_NOOP("上移"), QKeySequence::MoveToPreviousLine, &FormSendKWPMsg::ActMoveUp_triggered},
        {QT_TR_NOOP("下移"), QKeySequence::MoveToNextLine, &FormSendKWPMsg::ActMoveDown_triggered},
        {QT_TR_NOOP("删除"), QKeySequence::Delete, &FormSendKWPMsg::ActDelete_triggered},
        {QT_TR_NOOP("清空"), QKeySequence(), &FormSendKWPMsg::ActClearAll_triggered},
        {QT_TR_NOOP("导入"), QKeySequence::Open, &FormSendKWPMsg::ActImport_triggered},
        {QT_TR_NOOP("导出"), QKeySequence(QStringLiteral("Ctrl+S")), &FormSendKWPMsg::ActExport_triggered},
    };
    for (const Act &a : acts) {
        QAction *action = new QAction(tr(a.text), this);
        action->setShortcut(a.key);
        connect(action, &QAction::triggered, this, a.slot);
        m_listMenu->addAction(action);
    }
    toolButtonListActions->setMenu(m_listMenu);
    connect(toolButtonListActions, &QToolButton::clicked, this, [this] { m_listMenu->exec(QCursor::pos()); });
}

// ------------------------------------------------------------ entries

void FormSendKWPMsg::addDevChannelItems(const QList<DEV_STATE> &list)
{
    const QString current = comboBoxDevAndChannel->currentText();
    const QStringList entries = kwpSendEntries(list);
    if (entries.contains(current)) {
        {
            const QSignalBlocker block(comboBoxDevAndChannel);
            comboBoxDevAndChannel->clear();
            comboBoxDevAndChannel->addItems(entries);
            comboBoxDevAndChannel->setCurrentText(current);
        }
        on_comboBoxDevAndChannel_currentIndexChanged(current);
        return;
    }
    comboBoxDevAndChannel->clear();
    comboBoxDevAndChannel->addItems(entries);
}

void FormSendKWPMsg::on_comboBoxDevAndChannel_currentIndexChanged(const QString &text)
{
    if (text.size() <= 8)
        return;
    QString title = text;
    emit devChChanged(title.replace(QLatin1Char('&'), QLatin1String("&&")));
    int handle = 0;
    quint8 channel = 0;
    if (!parseKwpEntryText(text, &handle, &channel))
        return;
    for (const DEV_STATE &d : qAsConst(DevStateList)) {
        if (d.DevHandle == handle) {
            CurrentDevState = d;
            break;
        }
    }
    CurrentChannel = channel;
}

void FormSendKWPMsg::showTheTitle()
{
    const QString text = comboBoxDevAndChannel->currentText();
    if (text.size() <= 8)
        return;
    qDebug() << "DevTypeStr = " << CurrentDevState.ModelName;
    QString title = text;
    emit devChChanged(title.replace(QLatin1Char('&'), QLatin1String("&&")));
}

void FormSendKWPMsg::setDevChannelIndex(int index)
{
    if (index != comboBoxDevAndChannel->currentIndex() && index < comboBoxDevAndChannel->count())
        comboBoxDevAndChannel->setCurrentIndex(index);
}

void FormSendKWPMsg::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    if (m_thread && !runChannelOffered(list)) {
        // The channel the send runs on was stopped elsewhere: the send ends.
        qWarning() << "KWP list send ended: its channel" << m_runChannel << "is no longer started";
        stopSend();
    }
    addDevChannelItems(list);
    QTimer::singleShot(10, this, &FormSendKWPMsg::showTheTitle);
}

// ------------------------------------------------------------ rows

void FormSendKWPMsg::applyTypeRule(int typeIndex, QSpinBox *fmt, QSpinBox *tgt, QSpinBox *src, QSpinBox *sid)
{
    const bool init5 = typeIndex == 0;
    const bool response = typeIndex == 3;
    fmt->setEnabled(!init5 && !response);
    tgt->setEnabled(!response);
    src->setEnabled(!init5 && !response);
    sid->setEnabled(!init5 && !response);
}

int FormSendKWPMsg::rowOf(QWidget *cellWidget, int column) const
{
    for (int r = 0; r < tableWidgetRawData->rowCount(); ++r) {
        if (tableWidgetRawData->cellWidget(r, column) == cellWidget)
            return r;
    }
    return -1;
}

void FormSendKWPMsg::addMsgToList(const QStringList &f)
{
    if (f.size() < 8)
        return;
    QTableWidget *t = tableWidgetRawData;
    const int row = t->rowCount();
    t->insertRow(row);
    t->setRowHeight(row, 25);

    auto *cell = new QWidget(t);
    auto *cellLayout = new QHBoxLayout(cell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    cellLayout->setAlignment(Qt::AlignCenter);
    auto *check = new QCheckBox(cell);
    check->setChecked(KwpListFile::isChecked(f));
    cellLayout->addWidget(check);
    t->setCellWidget(row, ColSelect, cell);

    auto *type = new QComboBox(t);
    type->addItems(KwpRecord::typeNames());
    type->setStyleSheet(kComboStyle);
    type->setCurrentIndex(KwpRecord::typeIndexOf(f.at(1)));
    t->setCellWidget(row, ColType, type);

    QSpinBox *boxes[4];
    for (int i = 0; i < 4; ++i) {
        boxes[i] = hexSpinBox(t, "");
        boxes[i]->setValue(KwpRecord::cellNumber(f.at(2 + i)));
        t->setCellWidget(row, ColFmt + i, boxes[i]);
    }
    t->setItem(row, ColData, new QTableWidgetItem(f.at(6)));
    t->setItem(row, ColPeriod, new QTableWidgetItem(f.at(7)));
    t->setItem(row, ColRemark, new QTableWidgetItem(f.value(8)));
    applyTypeRule(type->currentIndex(), boxes[0], boxes[1], boxes[2], boxes[3]);

    connect(type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, type](int index) {
        const int r = rowOf(type, ColType);
        if (r < 0)
            return;
        auto box = [this, r](int c) { return static_cast<QSpinBox *>(tableWidgetRawData->cellWidget(r, c)); };
        applyTypeRule(index, box(ColFmt), box(ColTgt), box(ColSrc), box(ColSid));
    });
    QSpinBox *fmt = boxes[0];
    connect(fmt, QOverload<int>::of(&QSpinBox::valueChanged), this, [this, fmt](int value) {
        const int r = rowOf(fmt, ColFmt);
        if (r < 0)
            return;
        const int type = static_cast<QComboBox *>(tableWidgetRawData->cellWidget(r, ColType))->currentIndex();
        if (type != 1 && type != 2)
            return;
        const bool addresses = value & 0x80;
        tableWidgetRawData->cellWidget(r, ColTgt)->setEnabled(addresses);
        tableWidgetRawData->cellWidget(r, ColSrc)->setEnabled(addresses);
    });
}

bool FormSendKWPMsg::isRowChecked(int row) const
{
    QWidget *cell = tableWidgetRawData->cellWidget(row, ColSelect);
    auto *check = cell ? cell->findChild<QCheckBox *>() : nullptr;
    return check && check->isChecked();
}

void FormSendKWPMsg::setRowChecked(int row, bool checked)
{
    QWidget *cell = tableWidgetRawData->cellWidget(row, ColSelect);
    if (auto *check = cell ? cell->findChild<QCheckBox *>() : nullptr)
        check->setChecked(checked);
}

QStringList FormSendKWPMsg::rowFields(int row) const
{
    QTableWidget *t = tableWidgetRawData;
    auto spin = [t, row](int c) { return static_cast<QSpinBox *>(t->cellWidget(row, c))->value(); };
    auto text = [t, row](int c) { return t->item(row, c) ? t->item(row, c)->text() : QString(); };
    return {isRowChecked(row) ? QStringLiteral("1") : QStringLiteral("0"),
            static_cast<QComboBox *>(t->cellWidget(row, ColType))->currentText(),
            KwpListFile::byteField(spin(ColFmt)),
            KwpListFile::byteField(spin(ColTgt)),
            KwpListFile::byteField(spin(ColSrc)),
            KwpListFile::byteField(spin(ColSid)),
            text(ColData),
            text(ColPeriod),
            text(ColRemark)};
}

QList<QStringList> FormSendKWPMsg::listRows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < tableWidgetRawData->rowCount(); ++r)
        rows << rowFields(r);
    return rows;
}

void FormSendKWPMsg::setListRows(const QList<QStringList> &rows)
{
    tableWidgetRawData->setRowCount(0);
    for (const QStringList &r : rows)
        addMsgToList(r);
}

KWP_MSG FormSendKWPMsg::getListMsg(int row) const
{
    QTableWidget *t = tableWidgetRawData;
    auto spin = [t, row](int c) { return static_cast<QSpinBox *>(t->cellWidget(row, c))->value(); };
    auto text = [t, row](int c) { return t->item(row, c) ? t->item(row, c)->text() : QString(); };
    return KwpRecord::fromRow(static_cast<QComboBox *>(t->cellWidget(row, ColType))->currentIndex(), spin(ColFmt),
                              spin(ColTgt), spin(ColSrc), spin(ColSid), text(ColData), text(ColPeriod));
}

void FormSendKWPMsg::on_pushButtonAddToList_clicked()
{
    addMsgToList({QStringLiteral("1"), comboBoxMsgType->currentText(), QString::number(spinBoxFmt->value()),
                  QString::number(spinBoxTgt->value()), QString::number(spinBoxSrc->value()),
                  QString::number(spinBoxSID->value()), lineEditRawData->text(), QString::number(spinBoxTime->value()),
                  QString()});
}

// ------------------------------------------------------------ list files

bool FormSendKWPMsg::saveListFile(const QString &fileName)
{
    QString error;
    if (KwpListFile::write(fileName, listRows(), &error))
        return true;
    qWarning() << "KWP list file not written:" << fileName << error;
    Prompter::warning(this, tr("警告"), tr("列表文件保存失败：\n%1\n%2").arg(fileName, error));
    return false;
}

bool FormSendKWPMsg::openListFile(const QString &fileName)
{
    const ListFile::Content content = KwpListFile::read(fileName);
    switch (content.status) {
    case ListFile::Status::Ok:
        break;
    case ListFile::Status::WrongMagic:
        Prompter::warning(this, tr("警告"), tr("文件格式错误！"));
        return false;
    case ListFile::Status::CannotOpen:
        qWarning() << "KWP list file not read:" << fileName << (content.tooLarge ? "(too large)" : "");
        Prompter::warning(this, tr("警告"),
                          content.tooLarge ? tr("列表文件太大：列表文件最大 %1 MB。\n%2")
                                                 .arg(ListFile::kMaxFileBytes / (1024 * 1024))
                                                 .arg(fileName)
                                           : tr("无法读取列表文件（文件不存在、不可读或过大）：\n%1").arg(fileName));
        return false;
    }
    setListRows(content.records);
    if (!content.errors.isEmpty()) {
        const QString text = FileLineErrors::report(fileName, content.errors);
        qWarning().noquote() << "KWP list file lines refused:" << text;
        Prompter::warning(this, tr("警告"), text);
    }
    return true;
}

void FormSendKWPMsg::saveTempListFile()
{
    saveListFile(m_listTempFileName);
}

void FormSendKWPMsg::closePage()
{
    saveTempListFile();
}

void FormSendKWPMsg::saveAfterAction()
{
    // The temporary list keeps the table as it is now; the table itself is
    // never reloaded from the file.
    saveTempListFile();
}

void FormSendKWPMsg::ActSelectAll_triggered()
{
    for (int r = 0; r < tableWidgetRawData->rowCount(); ++r)
        setRowChecked(r, true);
}

void FormSendKWPMsg::ActUnSelectAll_triggered()
{
    for (int r = 0; r < tableWidgetRawData->rowCount(); ++r)
        setRowChecked(r, !isRowChecked(r));
}

void FormSendKWPMsg::ActMoveUp_triggered()
{
    setListRows(KwpListFile::moveCheckedUp(listRows()));
    saveAfterAction();
}

void FormSendKWPMsg::ActMoveDown_triggered()
{
    setListRows(KwpListFile::moveCheckedDown(listRows()));
    saveAfterAction();
}

void FormSendKWPMsg::ActDelete_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要删除选中行消息？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    setListRows(KwpListFile::removeChecked(listRows()));
    saveAfterAction();
}

void FormSendKWPMsg::ActClearAll_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要清空列表中的所有数据？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    tableWidgetRawData->setRowCount(0);
    saveAfterAction();
}

void FormSendKWPMsg::ActImport_triggered()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QString(), tr("KWP List File (*.kwplist);;Any file (*)"));
    const QString fileName = dialog.getOpenFileName();
    if (fileName.isEmpty())
        return;
    qDebug() << QFileInfo(fileName).suffix();
    if (QFileInfo(fileName).suffix().toLower() != QLatin1String("kwplist")) {
        Prompter::warning(this, tr("警告"), tr("请选择KWP列表文件（*.kwplist）！"));
        return;
    }
    openListFile(fileName);
}

void FormSendKWPMsg::ActExport_triggered()
{
    FileDialogEx dialog(this, tr("保存列表文件"), QString(), tr("KWP List File (*.kwplist);;Any file (*)"));
    const QString fileName = dialog.getSaveFileName([](QString name) {
        if (!name.contains(QLatin1String(".kwplist")))
            name += QStringLiteral(".kwplist");
        return name;
    });
    if (fileName.isEmpty())
        return;
    saveListFile(fileName);
}

// ------------------------------------------------------------ sending

bool FormSendKWPMsg::runChannelOffered(const QList<DEV_STATE> &list) const
{
    for (const QString &entry : kwpSendEntries(list)) {
        int handle = 0;
        quint8 channel = 0;
        if (parseKwpEntryText(entry, &handle, &channel) && handle == m_runHandle && channel == m_runChannel)
            return true;
    }
    return false;
}

void FormSendKWPMsg::updateSendButton()
{
    pushButtonListSend->setText(m_thread ? tr("停止发送") : tr("列表发送"));
    // The channel a send runs on stays chosen while it runs.
    comboBoxDevAndChannel->setEnabled(!m_thread);
    // A stopped send must have ended before the next one starts.
    pushButtonListSend->setEnabled(m_thread || m_retired.isEmpty());
}

void FormSendKWPMsg::retire(ThreadSendKWPData *thread)
{
    if (!thread)
        return;
    thread->stopSend();
    if (!thread->isRunning()) {
        thread->deleteLater();
        return;
    }
    m_retired.insert(thread);
    const auto ended = [this, thread] {
        if (m_retired.remove(thread))
            thread->deleteLater();
        updateSendButton();
    };
    connect(thread, &QThread::finished, this, ended);
    if (thread->isFinished())
        ended(); // it ended before the connection was made
}

void FormSendKWPMsg::on_pushButtonListSend_clicked()
{
    if (comboBoxDevAndChannel->currentText().size() < 10) {
        Prompter::warning(this, tr("警告"), tr("请先启动KWP总线或将对应通道配置为诊断仪模式！"));
        return;
    }
    if (m_thread) {
        ThreadSendKWPData *old = m_thread;
        m_thread = nullptr;
        retire(old);
        updateSendButton();
        return;
    }
    if (!m_retired.isEmpty())
        return; // the button is disabled until the stopped send has ended
    QList<KWP_MSG> msgs;
    for (int r = 0; r < tableWidgetRawData->rowCount(); ++r) {
        if (isRowChecked(r))
            msgs << getListMsg(r);
    }
    const int times = (checkBoxCycleSendList->isChecked() || spinBoxListSendTimes->value() < 0)
                          ? -1
                          : spinBoxListSendTimes->value();
    const int ch = qBound(0, CurrentChannel, int(LIN_PORT_CHANNELS) - 1);
    m_runHandle = CurrentDevState.DevHandle;
    m_runChannel = ch;
    m_thread = new ThreadSendKWPData(CurrentDevState, char(ch), CurrentDevState.KWPConfig[ch], msgs, times);
    connect(m_thread, &ThreadSendKWPData::dataSended, this, &FormSendKWPMsg::on_dataSended);
    connect(m_thread, &ThreadSendKWPData::dataSendEnd, this, &FormSendKWPMsg::on_dataSendEnd);
    connect(m_thread, &ThreadSendKWPData::gotError, this, &FormSendKWPMsg::on_gotError);
    m_thread->start(QThread::InheritPriority);
    updateSendButton();
}

void FormSendKWPMsg::stopSend()
{
    if (!m_thread)
        return;
    ThreadSendKWPData *old = m_thread;
    m_thread = nullptr;
    retire(old);
    updateSendButton();
}

void FormSendKWPMsg::on_dataSended(int DevHandle, char Ch, QList<KWP_MSG> MsgList)
{
    // Records of a stopped send's last exchange happened on the line too.
    emit dataSended(DevHandle, Ch, MsgList);
}

void FormSendKWPMsg::on_dataSendEnd(int, int)
{
    auto *thread = qobject_cast<ThreadSendKWPData *>(sender());
    if (!thread || thread != m_thread)
        return; // a retired thread's end does not concern the current send
    m_thread = nullptr;
    retire(thread);
    updateSendButton();
}

void FormSendKWPMsg::on_gotError(int status)
{
    if (sender() != m_thread)
        return;
    qWarning() << "KWP list send ended, adapter status" << status;
    Prompter::warning(this, tr("警告"),
                      tr("设备已断开或K线通道未启动，列表发送已结束（状态 %1）。").arg(status));
}
