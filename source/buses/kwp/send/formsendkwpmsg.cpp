/*
 * Keeps an editable list of KWP requests and sends the ticked rows on one channel from a worker
 * thread. A send checks the rows' data, turns them into KWP_MSG records and gives them to a new
 * ThreadSendKWPData, whose signals come back to the slots at the end. m_thread is the current
 * send; m_retired holds threads told to stop that have not finished yet. A new send starts only
 * when both are empty. While the page lives, stopped and ended threads pass through retire(), so
 * the GUI does not wait for them.
 */
#include "formsendkwpmsg.h"
#include "devicerecovery.h"
#include "podlink.h"

#include "channelboxrefill.h"
#include "filedialogex.h"
#include "fitcontents.h"
#include "hexfield.h"
#include "kwpentries.h"
#include "viewentry.h"
#include "kwplistfile.h"
#include "kwprecord.h"
#include "logfile.h"
#include "prompter.h"
#include "sendlisttable.h"
#include "threadsendkwpdata.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDebug>
#include <QEvent>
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
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The box edits one byte and shows it in base 16: the value 136 reads 0x88.
QSpinBox *hexSpinBox(QWidget *parent, const char *name)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, 255);
    box->setDisplayIntegerBase(16);
    box->setPrefix(QStringLiteral("0x"));
    return box;
}

// Shows the refusal of typed data that is no hex bytes (HexField::refusal:
// the part and its place; `row` 0-based, -1 for the editor's); false when
// the text reads.
bool refusedData(QWidget *page, const QString &text, int row = -1)
{
    const QString refusal = HexField::refusal(text, row);
    if (refusal.isEmpty())
        return false;
    qCWarning(logSend).noquote() << "KWP send refused:" << refusal;
    Prompter::warning(page, FormSendKWPMsg::tr("警告"), refusal);
    return true;
}

} // namespace

FormSendKWPMsg::FormSendKWPMsg(QList<DEV_STATE> DevStateList, QWidget *parent)
    : SendPage(parent)
    , DevStateList(DevStateList)
    , m_listTempFileName(KwpListFile::tempFileName())
{
    setObjectName(QStringLiteral("FormSendKWPMsg"));
    // Comes first because it creates m_list and the channel box, which the calls below use.
    buildForm();
    buildListMenu();
    // Filling the box can already run its index handler, which searches the DevStateList member;
    // the initialiser list has set that by now.
    addDevChannelItems(DevStateList);
    m_list->setTempFile(m_listTempFileName);
    m_list->loadTemp();
    // Nobody can have connected to the new page's signals while its constructor runs, so the title
    // is announced again once the event loop is back. With the page as context, the timer call is
    // dropped if the page goes first.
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
        // Cuts the thread's links to the page before anything else, so that no later signal calls
        // into the destroyed page.
        disconnect(t, nullptr, this, nullptr);
        t->stopSend();
        // A thread that is not running will send no finished signal to wait for, so it is deleted
        // at once.
        if (!t->isRunning()) {
            delete t;
            continue;
        }
        connect(t, &QThread::finished, t, &QObject::deleteLater);
        // The thread may have ended between the isRunning() test and the connect, and its signal
        // would then be missed. Asking twice does no harm, as deleteLater() deletes an object
        // once.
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
    using Kind = SendListModel::Kind;
    const auto column = [](const QString &title, Kind kind, int field, int max = 0) {
        return SendListModel::column(title, kind, field, max);
    };
    // The order here gives the column numbers, while the third argument is the field of the stored
    // row. The two part at the send button, which stores nothing (-1): the remarks are column 9
    // but field 8.
    QVector<SendListModel::Column> columns{column(tr("选择"), Kind::Select, 0),
                                           column(tr("数据类型"), Kind::Choice, 1)};
    columns[ColType].entries = KwpRecord::typeNames();
    const QString byteTitles[] = {tr("格式"), tr("目标地址"), tr("源地址"), tr("服务标识")};
    // Columns 2 to 5 show fields 2 to 5, in the order of byteTitles.
    for (int i = 0; i < 4; ++i) {
        SendListModel::Column c = column(byteTitles[i], Kind::Hex, 2 + i);
        c.max = 255;
        c.parse = [](const QString &f) { return KwpRecord::cellNumber(f); };
        c.format = [](int v) { return KwpListFile::byteField(v); };
        columns << c;
    }
    columns << column(tr("数据(Hex)"), Kind::Text, 6) << column(tr("帧周期(ms)"), Kind::Text, 7)
            << column(tr("发送数据"), Kind::Button, -1) << column(tr("备注"), Kind::Text, 8);
    columns[ColSend].entries = QStringList{tr("发送数据")};
    SendListTable::Codec codec;
    // Brings a row to exactly nine fields with the tick, type and bytes in one spelling. Fewer
    // than eight fields are refused. A row of eight lacks the remark and gets an empty one, and
    // anything past the ninth field is cut off at the end. The size test must stay first, since
    // the indexed accesses after it rely on it.
    codec.normalise = [this](QStringList *f) {
        if (f->size() < 8)
            return false;
        while (f->size() < 9)
            f->append(QString());
        (*f)[0] = KwpListFile::isChecked(*f) ? QStringLiteral("1") : QStringLiteral("0");
        (*f)[1] = m_types.nameOf(f->at(1));
        for (int i = 2; i < 6; ++i)
            (*f)[i] = KwpListFile::byteField(KwpRecord::cellNumber(f->at(i)));
        *f = f->mid(0, 9);
        return true;
    };
    codec.write = [](const QString &name, const QList<QStringList> &rows, QString *error) {
        return KwpListFile::write(name, rows, error);
    };
    codec.read = [](const QString &name) { return KwpListFile::read(name); };
    codec.extension = QStringLiteral(".kwplist");
    codec.filter = tr("KWP List File (*.kwplist);;Any file (*)");
    codec.wrongExtensionText = tr("请选择KWP列表文件（*.kwplist）！");
    m_list = new SendListTable(this, group, columns, codec, 0, QStringLiteral("tableWidgetRawData"));
    m_list->setEditable([this](int row, int column) { return cellEditable(row, column); });
    QTableView *tableWidgetRawData = m_list->view();
    // A row's own send button has no sending of its own: not offered.
    tableWidgetRawData->setColumnHidden(ColSend, true);
    m_list->fitColumnMinimums();
    // Every type's word, the data and the remarks of the list show whole.
    FitContents::fitColumnTexts(tableWidgetRawData, ColType, KwpRecord::typeNames());
    FitContents::fitColumnToItems(tableWidgetRawData, ColData);
    FitContents::fitColumnToItems(tableWidgetRawData, ColRemark);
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
    // The minimum of -1 is a choice of its own: it is passed to the thread as the same value that
    // the cycle box gives.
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

    // The index is set before the handler is connected, so the rule for type 1 has to be applied
    // by hand once.
    comboBoxMsgType->setCurrentIndex(1);
    applyTypeRule(1, spinBoxFmt, spinBoxTgt, spinBoxSrc, spinBoxSID);
    connect(comboBoxMsgType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { applyTypeRule(i, spinBoxFmt, spinBoxTgt, spinBoxSrc, spinBoxSID); });
    connect(pushButtonAddToList, &QPushButton::clicked, this, &FormSendKWPMsg::on_pushButtonAddToList_clicked);
    connect(pushButtonListSend, &QPushButton::clicked, this, &FormSendKWPMsg::on_pushButtonListSend_clicked);
    // Connected before the constructor fills the box, so that the first channel chosen also sets
    // CurrentDevState and CurrentChannel.
    connect(comboBoxDevAndChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FormSendKWPMsg::on_comboBoxDevAndChannel_currentIndexChanged);
}

void FormSendKWPMsg::buildListMenu()
{
    m_listMenu = m_list->menu();
    m_list->attachMenuTo(toolButtonListActions);
}

QTableView *FormSendKWPMsg::table() const
{
    return m_list->view();
}

// ------------------------------------------------------------ entries

void FormSendKWPMsg::addDevChannelItems(const QList<DEV_STATE> &list)
{
    // Another channel (or none) reaches the box's handler; the same one
    // only takes its device's new record.
    if (ChannelBoxRefill::refill(comboBoxDevAndChannel, kwpSendEntries(list)) == ChannelBoxRefill::Outcome::Kept
        && comboBoxDevAndChannel->currentIndex() >= 0) {
        // Without this refresh the next send would still use the old KWPConfig, because it takes
        // the settings from CurrentDevState.
        for (const DEV_STATE &d : list) {
            if (d.DevHandle == CurrentDevState.DevHandle) {
                CurrentDevState = d;
                break;
            }
        }
    }
}

void FormSendKWPMsg::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    // With no channel chosen, CurrentDevState and CurrentChannel keep their last values; the send
    // slot therefore asks channelChosen() itself instead of judging by them.
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        return;
    QString title = comboBoxDevAndChannel->itemText(index);
    // Qt reads a single & in tab and button texts as a shortcut mark, so each one is doubled:
    // "A&B" becomes "A&&B".
    emit devChChanged(title.replace(QLatin1Char('&'), QLatin1String("&&")));
    int handle = 0;
    quint8 channel = 0;
    if (!ChannelBoxRefill::chosenChannel(comboBoxDevAndChannel, &handle, &channel))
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
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        return;
    qCDebug(logSend) << "Channel chosen on an adapter of model" << CurrentDevState.ModelName;
    QString title = text;
    emit devChChanged(title.replace(QLatin1Char('&'), QLatin1String("&&")));
}

void FormSendKWPMsg::setDevChannelIndex(int index)
{
    // An index past the end is ignored, while -1 passes the test and clears the choice.
    if (index != comboBoxDevAndChannel->currentIndex() && index < comboBoxDevAndChannel->count())
        comboBoxDevAndChannel->setCurrentIndex(index);
}

void FormSendKWPMsg::on_DevStateChanged(QList<DEV_STATE> list)
{
    // Stored before the box is refilled below, since the refill can call the index handler, which
    // looks the device up in this member.
    DevStateList = list;
    // Goes by the channel the run was started on, not by the box, and comes before the refill so
    // that the run has given up its channel by then.
    if (m_thread && !runChannelOffered(list)) {
        // The channel the send runs on was stopped elsewhere: the send ends.
        qCWarning(logSend) << "KWP list send ended: its channel" << m_runChannel << "is no longer started";
        stopSend();
    }
    addDevChannelItems(list);
    QTimer::singleShot(10, this, &FormSendKWPMsg::showTheTitle);
}

// ------------------------------------------------------------ rows

void FormSendKWPMsg::applyTypeRule(int typeIndex, QSpinBox *fmt, QSpinBox *tgt, QSpinBox *src, QSpinBox *sid)
{
    // Types go by their position in the type list. Type 0 leaves just the target address open,
    // type 3 leaves nothing, and the others open all four. Only the enabled state changes: a
    // disabled editor keeps its value, and that value still goes into an added row.
    const bool init5 = typeIndex == 0;
    const bool response = typeIndex == 3;
    fmt->setEnabled(!init5 && !response);
    tgt->setEnabled(!response);
    src->setEnabled(!init5 && !response);
    sid->setEnabled(!init5 && !response);
}

void FormSendKWPMsg::changeEvent(QEvent *event)
{
    // The table that maps type words to indexes is built anew when the language changes, before
    // the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        m_types = KwpRecord::TypeTable();
    SendPage::changeEvent(event);
}

bool FormSendKWPMsg::cellEditable(int row, int column) const
{
    // The row's type matters only for the four byte columns; the other columns are not restricted
    // here.
    if (column < ColFmt || column > ColSid)
        return true;
    const QStringList f = m_list->rowFields(row);
    const int type = m_types.indexOf(f.value(1));
    if (type == 3)
        return false; // a response is read, not built
    if (type == 0)
        return column == ColTgt; // a five-baud initialisation sends only its address
    // The two addresses open up only when bit 7 of the format byte is set: 0x88 & 0x80 is 0x80, so
    // they can be edited, while 0x08 gives 0 and locks them. Editing the format cell thus changes
    // what its neighbours allow.
    if (column == ColTgt || column == ColSrc)
        return (KwpRecord::cellNumber(f.value(2)) & 0x80) != 0;
    return true;
}

void FormSendKWPMsg::addMsgToList(const QStringList &f)
{
    m_list->addRow(f);
}

bool FormSendKWPMsg::isRowChecked(int row) const
{
    return m_list->checked(row);
}

void FormSendKWPMsg::setRowChecked(int row, bool checked)
{
    m_list->setChecked(row, checked);
}

QStringList FormSendKWPMsg::rowFields(int row) const
{
    return m_list->rowFields(row);
}

QList<QStringList> FormSendKWPMsg::listRows() const
{
    return m_list->rows();
}

void FormSendKWPMsg::setListRows(const QList<QStringList> &rows)
{
    m_list->setRows(rows);
}

KWP_MSG FormSendKWPMsg::getListMsg(int row) const
{
    // Read with value(), which yields an empty string for a field that is absent, where at() would
    // require the field to exist. Field 0 (the tick) and field 8 (the remark) take no part in the
    // record.
    const QStringList f = m_list->rowFields(row);
    return KwpRecord::fromRow(m_types.indexOf(f.value(1)), KwpRecord::cellNumber(f.value(2)),
                              KwpRecord::cellNumber(f.value(3)), KwpRecord::cellNumber(f.value(4)),
                              KwpRecord::cellNumber(f.value(5)), f.value(6), f.value(7));
}

void FormSendKWPMsg::on_pushButtonAddToList_clicked()
{
    // Refused text stays in the editor and adds no row, so it can be corrected in place.
    if (refusedData(this, lineEditRawData->text()))
        return;
    // The order is fixed by the list's codec and by getListMsg(): tick, type, format, target,
    // source, service, data, period, remark. A new row starts ticked with an empty remark.
    addMsgToList({QStringLiteral("1"), comboBoxMsgType->currentText(), QString::number(spinBoxFmt->value()),
                  QString::number(spinBoxTgt->value()), QString::number(spinBoxSrc->value()),
                  QString::number(spinBoxSID->value()), lineEditRawData->text(), QString::number(spinBoxTime->value()),
                  QString()});
}

// ------------------------------------------------------------ list files

bool FormSendKWPMsg::saveListFile(const QString &fileName)
{
    return m_list->saveFile(fileName);
}

bool FormSendKWPMsg::openListFile(const QString &fileName)
{
    return m_list->openFile(fileName);
}

void FormSendKWPMsg::saveTempListFile()
{
    m_list->saveTemp();
}

void FormSendKWPMsg::closePage()
{
    // Only the list is saved here; a running send is ended by stopSend() or by the destructor.
    saveTempListFile();
}

void FormSendKWPMsg::ActSelectAll_triggered()
{
    m_list->selectAll();
}

void FormSendKWPMsg::ActUnSelectAll_triggered()
{
    // Asks for the ticks to be inverted, not cleared: with rows 1 and 2 of three ticked, row 3
    // alone is ticked afterwards.
    m_list->invertSelection();
}

void FormSendKWPMsg::ActMoveUp_triggered()
{
    m_list->moveUp();
}

void FormSendKWPMsg::ActMoveDown_triggered()
{
    m_list->moveDown();
}

void FormSendKWPMsg::ActDelete_triggered()
{
    m_list->deleteChecked();
}

void FormSendKWPMsg::ActClearAll_triggered()
{
    m_list->clear();
}

void FormSendKWPMsg::ActImport_triggered()
{
    m_list->importFile();
}

void FormSendKWPMsg::ActExport_triggered()
{
    m_list->exportFile();
}

// ------------------------------------------------------------ sending

bool FormSendKWPMsg::runChannelOffered(const QList<DEV_STATE> &list) const
{
    // Tests against the send entries, which hold tester channels only, so a channel switched to
    // monitor mode counts as gone just like a stopped one.
    return ViewEntry::offers(kwpSendEntries(list), m_runHandle, m_runChannel);
}

void FormSendKWPMsg::updateSendButton()
{
    // Has to be called after m_thread or m_retired changes, since text, lock and enabled state
    // derive from them. With m_thread set, the button offers to stop; with only retired threads
    // left, it offers to send but is disabled; with neither, it offers to send and is enabled.
    pushButtonListSend->setText(m_thread ? tr("停止发送") : tr("列表发送"));
    // The channel a send runs on stays chosen until its thread has ended.
    updateEntryLock();
    // A stopped send must have ended before the next one starts.
    pushButtonListSend->setEnabled(m_thread || m_retired.isEmpty());
}

void FormSendKWPMsg::retire(ThreadSendKWPData *thread)
{
    if (!thread)
        return;
    thread->stopSend();
    // No finished signal is to be expected from a thread that is not running, so it is disposed of
    // here and never enters m_retired, where it would block the next send.
    if (!thread->isRunning()) {
        thread->deleteLater();
        return;
    }
    m_retired.insert(thread);
    const auto ended = [this, thread] {
        // This can run twice, from the signal and from the direct call below. remove() succeeds
        // only the first time, so the deletion is requested once.
        if (m_retired.remove(thread))
            thread->deleteLater();
        updateSendButton();
    };
    // With the page as context the function runs in the page's thread, not in the one that ends,
    // and may therefore touch the button.
    connect(thread, &QThread::finished, this, ended);
    if (thread->isFinished())
        ended(); // it ended before the connection was made
}

void FormSendKWPMsg::on_pushButtonListSend_clicked()
{
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先启动KWP总线或将对应通道配置为诊断仪模式！"));
        return;
    }
    // The same button stops a running send. m_thread is cleared first, so that late signals of the
    // old thread fail the comparison with it in on_dataSendEnd() and on_gotError().
    if (m_thread) {
        ThreadSendKWPData *old = m_thread;
        m_thread = nullptr;
        retire(old);
        updateSendButton();
        return;
    }
    if (!m_retired.isEmpty())
        return; // the button is disabled until the stopped send has ended
    // All ticked rows are checked before the first is converted: one bad row refuses the whole
    // send, and no part of the list goes out.
    for (int r = 0; r < m_list->rowCount(); ++r) {
        if (isRowChecked(r) && refusedData(this, m_list->rowFields(r).value(6), r))
            return;
    }
    QList<KWP_MSG> msgs;
    for (int r = 0; r < m_list->rowCount(); ++r) {
        if (isRowChecked(r))
            msgs << getListMsg(r);
    }
    // A count of 5 with the cycle box clear gives 5, and 0 stays 0. A ticked box or a negative
    // count gives -1, so the box wins over the count.
    const int times = (checkBoxCycleSendList->isChecked() || spinBoxListSendTimes->value() < 0)
                          ? -1
                          : spinBoxListSendTimes->value();
    // Bounded because it is used as an index into KWPConfig just below.
    const int ch = qBound(0, CurrentChannel, int(LIN_PORT_CHANNELS) - 1);
    // Noted separately because CurrentDevState can be replaced while the send runs;
    // runChannelOffered() and on_gotError() need the device and channel it started on.
    m_runHandle = CurrentDevState.DevHandle;
    m_runChannel = ch;
    // The thread object gets no parent, so its deletion rests with retire() or the page's
    // destructor.
    m_thread = new ThreadSendKWPData(CurrentDevState, char(ch), CurrentDevState.KWPConfig[ch], msgs, times);
    // The slots are connected before start(), otherwise the first results or an early error could
    // be lost.
    connect(m_thread, &ThreadSendKWPData::dataSended, this, &FormSendKWPMsg::on_dataSended);
    connect(m_thread, &ThreadSendKWPData::dataSendEnd, this, &FormSendKWPMsg::on_dataSendEnd);
    connect(m_thread, &ThreadSendKWPData::gotError, this, &FormSendKWPMsg::on_gotError);
    m_thread->start(QThread::InheritPriority);
    updateSendButton();
}

void FormSendKWPMsg::stopSend()
{
    // Without a current send there is nothing to do, so callers need not test first.
    if (!m_thread)
        return;
    ThreadSendKWPData *old = m_thread;
    m_thread = nullptr;
    retire(old);
    updateSendButton();
}

// Passes the records on without comparing the sender with m_thread, unlike the two slots below.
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
    // The end signal can arrive while the thread is still winding up, so it is retired rather than
    // deleted; until it has finished, the button stays disabled.
    m_thread = nullptr;
    retire(thread);
    updateSendButton();
}

void FormSendKWPMsg::on_gotError(int status)
{
    // Once a send has been stopped m_thread no longer points to it, so its late errors raise no
    // warning. The slot only reports and leaves m_thread as it is.
    if (sender() != m_thread)
        return;
    // The prompt below is left out only when the handle error and lossShown() for the run's own
    // device come together; any other status is always shown.
    qCWarning(logSend) << "KWP list send ended, adapter status" << status;
    // A lost device is shown by the device dock, as after any lost call.
    if (status == PODLINK_ERR_HANDLE && DeviceRecovery::lossShown(m_runHandle))
        return;
    Prompter::warning(this, tr("警告"),
                      tr("设备已断开或K线通道未启动，列表发送已结束（状态 %1）。").arg(status));
}
