#include "formsendmelibumsg.h"

#include "dialoghexdataedit.h"
#include "filedialogex.h"
#include "fitcontents.h"
#include "flowlayout.h"
#include "hexfield.h"
#include "listactions.h"
#include "logfile.h"
#include "melibuentries.h"
#include "melibulistfile.h"
#include "modalrunner.h"
#include "podlink_melibu.h"
#include "prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Shows the refusal of typed data that is no hex bytes (HexField::refusal:
// the part and its place; `row` 0-based, -1 for the editor's); false when
// the text reads.
bool refusedData(QWidget *page, const QString &text, int row = -1)
{
    const QString refusal = HexField::refusal(text, row);
    if (refusal.isEmpty())
        return false;
    qCWarning(logSend).noquote() << "MeLiBu send refused:" << refusal;
    Prompter::warning(page, FormSendMeLiBuMsg::tr("警告"), refusal);
    return true;
}

// A typed header word: four hexadecimal digits at most, 0000 to FFFF.
bool typedWord(const QString &text, quint16 *word, QString *problem = nullptr)
{
    const HexField::Number n = HexField::parseNumberUpTo(text, 0xFFFF);
    if (!n.ok()) {
        if (problem)
            *problem = HexField::problem(n);
        return false;
    }
    *word = quint16(n.value);
    return true;
}

QString hex4(int v)
{
    return QStringLiteral("%1").arg(v & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

// A decimal number of the page's own boxes and list fields (range-checked
// when the list is read); 0 when it is none.
int number(const QString &text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    return ok ? int(std::clamp<qlonglong>(v, INT_MIN, INT_MAX)) : 0;
}

QStringList digits(int last)
{
    QStringList out;
    for (int i = 0; i <= last; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

FormSendMeLiBuMsg::FormSendMeLiBuMsg(QList<DEV_STATE> list, QWidget *parent)
    : PacedSendPage(std::move(list), PacedSendPage::EndTimerRule(), parent)
    , m_listTempFileName(MelibuListFile::tempFileName())
{
    buildForm();
    fillDevChannels(DevStateList);
    loadTempListFile();
    applyVersion();
    if (comboBoxDLC->count() > 2 && busVersion() == 0)
        comboBoxDLC->setCurrentIndex(2);
    buildIDData();
    QTimer::singleShot(10, this, &FormSendMeLiBuMsg::showTheTitle);
}

FormSendMeLiBuMsg::~FormSendMeLiBuMsg() = default;

// ------------------------------------------------------------ form

void FormSendMeLiBuMsg::buildForm()
{
    setObjectName(QStringLiteral("FormSendMeLiBuMsg"));
    resize(1205, 667);
    auto *top = new QVBoxLayout(this);

    auto *manual = new QGroupBox(tr("手动发送"), this);
    auto *grid = new QVBoxLayout(manual);
    auto *row1 = new QHBoxLayout;
    comboBoxDevAndChannel = new QComboBox(manual);
    comboBoxDevAndChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    comboBoxDevAndChannel->setMinimumWidth(250);
    row1->addWidget(new QLabel(tr("设备通道："), manual));
    row1->addWidget(comboBoxDevAndChannel);
    row1->addStretch();
    grid->addLayout(row1);

    auto *row2 = new QHBoxLayout;
    comboBoxMsgMode = newCellCombo(manual, {tr("普通"), tr("增强")});
    comboBoxMsgMode->setStyleSheet(QString());
    comboBoxRT = new QComboBox(manual);
    comboBoxRT->addItems({tr("发送"), tr("接收")});
    spinBoxSlaveAddr = newHexSpin(255, manual);
    spinBoxSlaveAddr->setValue(1);
    comboBoxFuncSel = new QComboBox(manual);
    comboBoxFuncSel->addItems({QStringLiteral("0"), QStringLiteral("1")});
    comboBoxInstrSel = new QComboBox(manual);
    comboBoxInstrSel->addItems({QStringLiteral("0"), QStringLiteral("1")});
    spinBoxInstruction = newHexSpin(0xFFFF, manual);
    spinBoxFrameTimeUs = newFrameTimeBox(manual);
    spinBoxSendTimes = newSendTimesBox(manual);
    addLabelled(row2, manual, tr("模式选择："), comboBoxMsgMode, 78);
    addLabelled(row2, manual, tr("传输方向："), comboBoxRT, 78);
    addLabelled(row2, manual, tr("设备地址(Hex)："), spinBoxSlaveAddr, 100);
    addLabelled(row2, manual, tr("F："), comboBoxFuncSel);
    addLabelled(row2, manual, tr("I："), comboBoxInstrSel);
    addLabelled(row2, manual, tr("指令(Hex)："), spinBoxInstruction);
    addLabelled(row2, manual, tr("帧周期(us)："), spinBoxFrameTimeUs, 100);
    addLabelled(row2, manual, tr("发送次数："), spinBoxSendTimes, 100);
    row2->addStretch();
    grid->addLayout(row2);
    // The frame's fields wrap onto a second line in a narrow window.
    FlowLayout::wrap(row2);

    auto *row3 = new QHBoxLayout;
    comboBoxDLC = new QComboBox(manual);
    lineEditID = new QLineEdit(manual);
    lineEditData = new QLineEdit(QStringLiteral("11 22 33 44 55 66 77 88 99 AA BB CC"), manual);
    pushButtonEiditData = new QPushButton(tr("编辑数据"), manual);
    addLabelled(row3, manual, tr("数据长度："), comboBoxDLC, 78);
    addLabelled(row3, manual, tr("ID(Hex)："), lineEditID, 78);
    addLabelled(row3, manual, tr("数据(Hex)："), lineEditData);
    row3->addWidget(pushButtonEiditData);
    grid->addLayout(row3);

    grid->addLayout(newSendRow(manual, &checkBoxReadBack, &pushButtonAddToList, &pushButtonSend));
    top->addWidget(manual);

    using MF = MelibuListFile::Field;
    ListColumn mode = indexColumn(tr("模式"), MF::FMode, {tr("普通"), tr("增强")});
    mode.entriesOf = [this](int) { return modeTexts(); };
    ListColumn address = hexColumn(tr("设备地址(Hex)"), MF::FAddress, 255);
    address.maxOf = [this](int) { return busVersion() == 0 ? 63 : 255; };
    ListColumn instrSel = indexColumn(tr("I"), MF::FInstrSel, digits(7));
    instrSel.entriesOf = [this](int) { return digits(busVersion() == 0 ? 7 : 1); };
    ListColumn length = choiceColumn(tr("数据长度"), MF::FLength, autoGetDlcValues(1, 0));
    length.entriesOf = [this](int row) {
        return autoGetDlcValues(number(fieldText(row, MF::FMode)), number(fieldText(row, MF::FFunSel)));
    };
    const ListGroup list = buildListGroup({selectColumn(tr("选择")), mode, address,
                                          indexColumn(tr("传输方向"), MF::FRt, {tr("发送"), tr("接收")}),
                                          indexColumn(tr("F"), MF::FFunSel, {QStringLiteral("0"), QStringLiteral("1")}),
                                          instrSel, length, textColumn(tr("指令(Hex)"), MF::FInstruction),
                                          textColumn(tr("数据(Hex)"), MF::FData),
                                          textColumn(tr("帧周期(us)"), MF::FFrameTime),
                                          textColumn(tr("发送次数"), MF::FSendTimes), sendButtonColumn(tr("发送")),
                                          textColumn(tr("备注"), MF::FRemark)},
                                          true);
    top->addWidget(list.box, 1);

    // The page's own channel row: its choice goes where newDevChannelRow's
    // would.
    connect(comboBoxDevAndChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FormSendMeLiBuMsg::on_comboBoxDevAndChannel_currentIndexChanged);
    connect(comboBoxMsgMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        refillLengths();
        buildIDData();
    });
    connect(comboBoxFuncSel, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        refillLengths();
        applyVersion();
    });
    connect(comboBoxInstrSel, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { applyVersion(); });
    connect(comboBoxRT, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { buildIDData(); });
    connect(comboBoxDLC, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { buildIDData(); });
    connect(spinBoxSlaveAddr, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { buildIDData(); });
    connect(spinBoxInstruction, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { buildIDData(); });
    connect(lineEditID, &QLineEdit::editingFinished, this, &FormSendMeLiBuMsg::on_lineEditID_editingFinished);
    connect(pushButtonEiditData, &QPushButton::clicked, this, &FormSendMeLiBuMsg::on_pushButtonEiditData_clicked);
    connect(pushButtonAddToList, &QPushButton::clicked, this, &FormSendMeLiBuMsg::on_pushButtonAddToList_clicked);
    connect(pushButtonSend, &QPushButton::clicked, this, &FormSendMeLiBuMsg::on_pushButtonSend_clicked);
    connect(pushButtonListSend, &QPushButton::clicked, this, &FormSendMeLiBuMsg::on_pushButtonListSend_clicked);
}

// ------------------------------------------------------------ channel

ChannelEntries FormSendMeLiBuMsg::devChannelEntries(const QList<DEV_STATE> &list) const
{
    return melibuSendEntries(list);
}

void FormSendMeLiBuMsg::entrySelected()
{
    qCDebug(logSend) << "MeLiBu send window: device" << CurrentDevState.ModelName;
    applyVersion();
}

void FormSendMeLiBuMsg::entryRefreshed(const DEV_STATE &before)
{
    // The editor follows the channel's bus version, should it have changed.
    if (MelibuCodec::versionOf(before, CurrentChannel) != busVersion())
        applyVersion();
}

void FormSendMeLiBuMsg::noEntryOffered()
{
    m_hasChannel = false;
}

int FormSendMeLiBuMsg::busVersion() const
{
    return m_hasChannel ? MelibuCodec::versionOf(CurrentDevState, CurrentChannel) : 0;
}

QStringList FormSendMeLiBuMsg::autoGetDlcValues(int MsgMode, int FunSel) const
{
    return MelibuCodec::allowedLengthTexts(busVersion(), MsgMode, FunSel);
}

void FormSendMeLiBuMsg::refillLengths()
{
    const QString remembered = comboBoxDLC->currentText();
    const QStringList lengths = autoGetDlcValues(comboBoxMsgMode->currentIndex(), comboBoxFuncSel->currentIndex());
    const QSignalBlocker block(comboBoxDLC);
    comboBoxDLC->clear();
    comboBoxDLC->addItems(lengths);
    if (lengths.contains(remembered))
        comboBoxDLC->setCurrentText(remembered);
}

void FormSendMeLiBuMsg::applyVersion()
{
    const bool v2 = busVersion() != 0;
    if (v2) {
        const QSignalBlocker block(comboBoxMsgMode);
        comboBoxMsgMode->setCurrentIndex(0);
        comboBoxMsgMode->setEnabled(false);
        spinBoxInstruction->setRange(0, 0xFFFF);
        spinBoxInstruction->setEnabled(comboBoxInstrSel->currentIndex() == 1);
        comboBoxInstrSel->setEnabled(true);
        spinBoxSlaveAddr->setRange(0, 255);
    } else {
        comboBoxMsgMode->setEnabled(true);
        spinBoxInstruction->setRange(0, 7);
        spinBoxInstruction->setEnabled(comboBoxFuncSel->currentIndex() == 0);
        comboBoxInstrSel->setEnabled(false);
        spinBoxSlaveAddr->setRange(0, 63);
    }
    refillLengths();
    buildIDData();
}

// ------------------------------------------------------------ editor

bool FormSendMeLiBuMsg::refusedWord()
{
    quint16 word = 0;
    QString problem;
    if (busVersion() != 0 || lineEditID->text().trimmed().isEmpty() || typedWord(lineEditID->text(), &word, &problem))
        return false;
    const QString refusal = tr("帧ID：%1").arg(problem);
    qCWarning(logSend).noquote() << "MeLiBu send refused:" << refusal;
    Prompter::warning(this, tr("警告"), refusal);
    return true;
}

MELIBU2_MSG FormSendMeLiBuMsg::editorMsg() const
{
    const int version = busVersion();
    MelibuCodec::SendFields f;
    f.mode = version == 0 ? comboBoxMsgMode->currentIndex() : 0;
    f.address = spinBoxSlaveAddr->value();
    f.rt = comboBoxRT->currentIndex();
    f.funSel = comboBoxFuncSel->currentIndex();
    f.instrFlag = comboBoxInstrSel->currentIndex();
    f.instruction = version == 0 ? (spinBoxInstruction->value() & 7) : spinBoxInstruction->value();
    f.length = number(comboBoxDLC->currentText());
    f.data = MelibuCodec::parseHexBytes(lineEditData->text(), MelibuCodec::kMaxData);
    f.frameTimeUs = quint32(spinBoxFrameTimeUs->value());
    f.sendTimes = 1;
    f.breakBits = m_hasChannel ? CurrentDevState.ELINSConfig[CurrentChannel].BreakLen : 13;
    // The send paths refuse a typed word that does not read first
    // (refusedEditor); until then the word is built from the fields.
    quint16 word = 0;
    if (version == 0 && !lineEditID->text().trimmed().isEmpty() && typedWord(lineEditID->text(), &word))
        f.typedId = word;
    return MelibuCodec::buildRecord(f, version);
}

void FormSendMeLiBuMsg::buildIDData()
{
    if (lineEditData->hasFocus())
        return;
    const int version = busVersion();
    MELIBU2_MSG m = editorMsg();
    if (version != 0) {
        lineEditID->setText(hex4(m.ID));
        return;
    }
    MelibuCodec::SendFields f;
    f.mode = comboBoxMsgMode->currentIndex();
    f.address = spinBoxSlaveAddr->value();
    f.rt = comboBoxRT->currentIndex();
    f.funSel = comboBoxFuncSel->currentIndex();
    f.instruction = spinBoxInstruction->value() & 7;
    f.length = number(comboBoxDLC->currentText());
    const quint16 built = MelibuCodec::v1IdOf(f);
    const QString typedText = lineEditID->text().trimmed();
    quint16 typed = 0;
    // A typed header word whose length part already says the same length
    // stays as typed; one that does not read is built anew.
    if (typedText.isEmpty() || !typedWord(typedText, &typed) || !MelibuCodec::v1LengthAgrees(typed, built, f.funSel)
        || (typed & 0xFF00) != (built & 0xFF00))
        lineEditID->setText(hex4(built));
}

void FormSendMeLiBuMsg::on_lineEditID_editingFinished()
{
    if (busVersion() != 0)
        return;
    quint16 id = 0;
    QString problem;
    if (!typedWord(lineEditID->text(), &id, &problem)) {
        // The fields keep their values; sending refuses the word.
        qCDebug(logSend).noquote() << "MeLiBu header word not read:" << problem;
        return;
    }
    const QString typed = hex4(id);
    const MelibuCodec::V1Fields f = MelibuCodec::decodeV1(id, comboBoxMsgMode->currentIndex());
    {
        const QSignalBlocker b1(comboBoxFuncSel), b2(comboBoxRT), b3(spinBoxSlaveAddr), b4(spinBoxInstruction);
        comboBoxFuncSel->setCurrentIndex(f.funSel);
        comboBoxRT->setCurrentIndex(f.rt);
        spinBoxSlaveAddr->setValue(f.address);
        spinBoxInstruction->setEnabled(f.funSel == 0);
        if (f.funSel == 0)
            spinBoxInstruction->setValue(f.instruction);
    }
    refillLengths();
    {
        const QSignalBlocker b(comboBoxDLC);
        const int i = comboBoxDLC->findText(QString::number(f.length));
        if (i >= 0)
            comboBoxDLC->setCurrentIndex(i);
    }
    lineEditID->setText(typed);
    buildIDData();
}

void FormSendMeLiBuMsg::on_pushButtonEiditData_clicked()
{
    const QByteArray bytes = MelibuCodec::parseHexBytes(lineEditData->text(), MelibuCodec::kMaxData);
    unsigned char buffer[MelibuCodec::kMaxData] = {};
    std::copy(bytes.begin(), bytes.end(), buffer);
    // Every byte of the frame, up to 128, opens in the editor.
    DialogHexDataEdit dialog(buffer, bytes.size(), MelibuCodec::kMaxData, this);
    if (ModalRunner::exec(&dialog) == QDialog::Accepted)
        lineEditData->setText(dialog.dataStrList.join(QLatin1Char(' ')));
}

// ------------------------------------------------------------ sending

int FormSendMeLiBuMsg::sendRecords(const MELIBU2_MSG *records, int count, int passes)
{
    const quint8 readBack = checkBoxReadBack->isChecked() ? 1 : 0;
    const bool ex = busVersion() != 0;
    const int ret = sendRecordsTo(CurrentDevState.DevHandle, quint8(CurrentChannel), ex, readBack, records, count, passes);
    if (ret == 0) {
        // What the adapter plays, for a start again after a replug.
        m_run.records.assign(records, records + std::max(count, 0));
        m_run.passes = passes;
        m_run.readBack = readBack;
        m_run.ex = ex;
    }
    return ret;
}

void FormSendMeLiBuMsg::resumeAfterReplug(int handle)
{
    if (!workRuns() || handle != runHandle())
        return;
    const QString what = listSendRunning() ? tr("列表") : tr("单次发送");
    const int ret = sendRecordsTo(runHandle(), quint8(runChannel()), m_run.ex, m_run.readBack, m_run.records.data(),
                                  int(m_run.records.size()), m_run.passes);
    if (ret != 0) {
        endLostWork(what, ret);
        return;
    }
    qCDebug(logSend) << "MeLiBu send on channel" << runChannel() + 1 << "started again after the replug";
}

int FormSendMeLiBuMsg::sendRecordsTo(int h, quint8 ch, bool ex, quint8 readBack, const MELIBU2_MSG *records, int count,
                                     int passes)
{
    if (ex)
        return MELIBU_SendMsgEx(h, ch, records, count, passes, readBack);
    std::vector<MELIBU_MSG> v1(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        v1[size_t(i)] = MelibuCodec::v1Record(records[i]);
    return MELIBU_SendMsg(h, ch, v1.data(), count, passes, readBack);
}

void FormSendMeLiBuMsg::on_pushButtonSend_clicked()
{
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), tr("请先启动MeLiBu总线或将对应通道配置为主机模式！"));
        return;
    }
    if (endRunningSend() || refusedData(this, lineEditData->text()) || refusedWord() || !beginSend(false))
        return;
    const MELIBU2_MSG m = editorMsg();
    qCDebug(logSend) << "MeLiBu send: channel" << CurrentChannel << "times" << m.MsgSendTimes;
    const int times = spinBoxSendTimes->value();
    const int ret = sendRecords(&m, 1, times < 0 ? -1 : times);
    if (ret != 0) {
        qCWarning(logSend) << "MeLiBu send refused:" << ret;
        Prompter::warning(this, tr("警告"),
                          busVersion() != 0 ? tr("发送数据失败！ret=%1").arg(ret) : tr("发送数据失败！"));
        return;
    }
    const qint64 ms = times > 0 ? MelibuCodec::sendDurationMs(times, quint64(spinBoxFrameTimeUs->value())) : 0;
    sendStarted(times > 0, ms);
}

void FormSendMeLiBuMsg::setColumnWidths(int)
{
    // Every word and number a column can show under either bus version
    // fits it, and the list's own instructions, data, periods, counts and
    // remarks do (measured again as the list changes); the remark column
    // takes the rest of the view. Set up once.
    if (tableView->property("columnsFitted").toBool())
        return;
    tableView->setProperty("columnsFitted", true);
    QStringList lengths;
    for (int version : {0, 1})
        for (int mode : {0, 1})
            for (int funSel : {0, 1})
                for (const QString &length : MelibuCodec::allowedLengthTexts(version, mode, funSel))
                    if (!lengths.contains(length))
                        lengths << length;
    QStringList addresses;
    for (int v = 0; v <= 255; ++v)
        addresses << QString::number(v, 16).toUpper();
    FitContents::fitColumnTexts(tableView, ColMode, {tr("普通"), tr("增强")});
    FitContents::fitColumnTexts(tableView, ColAddress, addresses);
    FitContents::fitColumnTexts(tableView, ColRt, {tr("发送"), tr("接收")});
    FitContents::fitColumnTexts(tableView, ColFunSel, digits(1));
    FitContents::fitColumnTexts(tableView, ColInstrSel, digits(7));
    FitContents::fitColumnTexts(tableView, ColLength, lengths);
    for (int c : {ColInstruction, ColData, ColFrameTime, ColSendTimes, ColRemark})
        FitContents::fitColumnToItems(tableView, c);
}

void FormSendMeLiBuMsg::resizeEvent(QResizeEvent *event)
{
    SendPage::resizeEvent(event);
    setColumnWidths(tableView->width());
}

void FormSendMeLiBuMsg::stopAdapterSend(int handle, quint8 channel)
{
    MELIBU_StopSend(handle, channel);
}

// ------------------------------------------------------------ list rows

void FormSendMeLiBuMsg::addMsgToList(const QStringList &fields)
{
    addListRow(fields);
}

QStringList FormSendMeLiBuMsg::modeTexts() const
{
    return busVersion() == 0 ? QStringList{tr("普通"), tr("增强")} : QStringList{tr("普通")};
}

bool FormSendMeLiBuMsg::normaliseRow(QStringList *fields) const
{
    if (!MelibuListFile::normalise(fields))
        return false;
    // A row keeps the values of its file wherever either bus version has
    // them (a list written for a V2.0 channel keeps its lengths with no
    // V2.0 channel open); what the channel cannot use is said on import
    // (readListFile). Only values of neither version are replaced.
    using MF = MelibuListFile::Field;
    QStringList &f = *fields;
    f[MF::FSelect] = !f.at(MF::FSelect).isEmpty() && f.at(MF::FSelect) != QLatin1String("0") ? QStringLiteral("1")
                                                                                               : QStringLiteral("0");
    const int mode = std::clamp(number(f.at(MF::FMode)), 0, 1);
    f[MF::FMode] = QString::number(mode);
    f[MF::FAddress] = QString::number(std::clamp(number(f.at(MF::FAddress)), 0, 255));
    f[MF::FRt] = QString::number(number(f.at(MF::FRt)) & 1);
    const int funSel = number(f.at(MF::FFunSel)) & 1;
    f[MF::FFunSel] = QString::number(funSel);
    f[MF::FInstrSel] = QString::number(std::clamp(number(f.at(MF::FInstrSel)), 0, 7));
    const QString length = f.at(MF::FLength).trimmed();
    if (!MelibuCodec::allowedLengthTexts(0, mode, funSel).contains(length)
        && !MelibuCodec::allowedLengthTexts(1, mode, funSel).contains(length))
        f[MF::FLength] = autoGetDlcValues(mode, funSel).value(0);
    else
        f[MF::FLength] = length;
    return true;
}

QStringList FormSendMeLiBuMsg::rowProblems(const QStringList &row) const
{
    // The values of a normalised row are those of one version or the
    // other; what the current channel's version (V1.0 without a channel)
    // does not have is named.
    using MF = MelibuListFile::Field;
    const bool v2 = busVersion() != 0;
    QStringList problems;
    const int mode = number(row.value(MF::FMode));
    const int funSel = number(row.value(MF::FFunSel)) & 1;
    if (v2 && mode != 0)
        problems << tr("模式“%1”只在 V1.0 通道上可用").arg(tr("增强"));
    if (!v2 && number(row.value(MF::FAddress)) > 63)
        problems << tr("设备地址 %1 只在 V2.0 通道上可用").arg(row.value(MF::FAddress));
    if (v2 && number(row.value(MF::FInstrSel)) > 1)
        problems << tr("I %1 只在 V1.0 通道上可用").arg(row.value(MF::FInstrSel));
    const QString length = row.value(MF::FLength).trimmed();
    if (!autoGetDlcValues(mode, funSel).contains(length))
        problems << (v2 ? tr("数据长度 %1 只在 V1.0 通道上可用") : tr("数据长度 %1 只在 V2.0 通道上可用")).arg(length);
    // Data that is no hex bytes (a send refuses the row).
    const QString data = HexField::problemOf(row.value(MF::FData));
    if (!data.isEmpty())
        problems << data;
    return problems;
}

bool FormSendMeLiBuMsg::listCellEditable(int row, int column) const
{
    using MF = MelibuListFile::Field;
    if (column == ColInstrSel)
        return !(busVersion() == 0 && number(fieldText(row, MF::FFunSel)) == 1);
    return true;
}

void FormSendMeLiBuMsg::listCellEdited(int row, int column)
{
    if (column == ColMode || column == ColFunSel)
        listRowChanged(row);
    else if (column == ColLength && busVersion() == 0) {
        // V1.0: the instruction text follows the length field (for reading only).
        const MelibuCodec::SendFields sf = MelibuListFile::sendFields(rowFields(row), 0, 13);
        const int field = MelibuCodec::v1Field(sf.mode, sf.funSel, sf.length, sf.instruction);
        listModel()->setField(row, MelibuListFile::FInstruction,
                              QStringLiteral("%1").arg(field, 2, 16, QLatin1Char('0')).toUpper());
    }
}

void FormSendMeLiBuMsg::listRowChanged(int row)
{
    // The lengths offered follow the mode and the function; the first is taken.
    using MF = MelibuListFile::Field;
    const QStringList lengths
        = autoGetDlcValues(number(fieldText(row, MF::FMode)), number(fieldText(row, MF::FFunSel)));
    listModel()->setField(row, MF::FLength, lengths.value(0));
}

bool FormSendMeLiBuMsg::refusedRow(int row)
{
    // A row whose field does not read or lies outside its range for the
    // channel's version is refused with its place, never clamped into it.
    const QString refusal = MelibuListFile::rowRefusal(rowFields(row), busVersion(), row);
    if (refusal.isEmpty())
        return false;
    qCWarning(logSend).noquote() << "MeLiBu list row refused:" << refusal;
    Prompter::warning(this, tr("警告"), refusal);
    return true;
}

MELIBU2_MSG FormSendMeLiBuMsg::getListMsg(int row) const
{
    const quint8 breakBits = m_hasChannel ? CurrentDevState.ELINSConfig[CurrentChannel].BreakLen : 13;
    return MelibuCodec::buildRecord(MelibuListFile::sendFields(rowFields(row), busVersion(), breakBits), busVersion());
}

void FormSendMeLiBuMsg::on_pushButtonAddToList_clicked()
{
    if (refusedData(this, lineEditData->text()) || refusedWord())
        return;
    const int version = busVersion();
    QString instruction;
    int instrSel = comboBoxInstrSel->currentIndex();
    if (version != 0) {
        instruction = hex4(spinBoxInstruction->value());
    } else {
        instrSel = spinBoxInstruction->value() & 7;
        const MELIBU2_MSG m = editorMsg();
        instruction = QStringLiteral("%1").arg((m.ID >> 2) & 0x3F, 2, 16, QLatin1Char('0')).toUpper();
    }
    addMsgToList({QStringLiteral("1"), QString::number(comboBoxMsgMode->currentIndex()),
                  QString::number(spinBoxSlaveAddr->value()), QString::number(comboBoxRT->currentIndex()),
                  QString::number(comboBoxFuncSel->currentIndex()), QString::number(instrSel),
                  comboBoxDLC->currentText(), instruction, lineEditData->text(),
                  QString::number(spinBoxFrameTimeUs->value()), QString::number(spinBoxSendTimes->value()),
                  QString()});
}

void FormSendMeLiBuMsg::listButtonSend(int row)
{
    qCDebug(logSend) << "MeLiBu list row send: row" << row;
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), tr("请先启动MeLiBu总线或将该通道配置为主机模式！"));
        return;
    }
    if (refusedRow(row) || !beginRowSend())
        return;
    const MELIBU2_MSG m = getListMsg(row);
    const int ret = sendRecords(&m, 1, 1);
    if (ret != 0) {
        qCWarning(logSend) << "MeLiBu row send refused:" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！(%1)").arg(ret));
    }
}

void FormSendMeLiBuMsg::on_pushButtonListSend_clicked()
{
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), tr("请先启动MeLiBu总线或将该通道配置为主机模式！"));
        return;
    }
    if (endRunningListSend())
        return;
    std::vector<int> rows;
    for (int r = 0; r < listRowCount() && int(rows.size()) < MelibuCodec::kListMax; ++r) {
        if (ListActions::isChecked(rowFields(r)))
            rows.push_back(r);
    }
    for (int r : rows) {
        if (refusedRow(r))
            return;
    }
    if (!beginSend(true))
        return;
    std::vector<MELIBU2_MSG> records;
    for (int r : rows)
        records.push_back(getListMsg(r));
    const int passes = checkBoxCycleSendList->isChecked() ? -1 : spinBoxListSendTimes->value();
    const quint64 passUs = MelibuCodec::passDurationUs(records.data(), int(records.size()));
    const int ret = sendRecords(records.data(), int(records.size()), passes);
    if (ret != 0) {
        qCWarning(logSend) << "MeLiBu list send refused:" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
        return;
    }
    listSendStarted(passes >= 0, MelibuCodec::sendDurationMs(passes, passUs));
}

// ------------------------------------------------------------ list files

bool FormSendMeLiBuMsg::writeListFile(const QString &fileName, const QList<QStringList> &rows, QString *error)
{
    return MelibuListFile::write(fileName, rows, error);
}

ListFile::Content FormSendMeLiBuMsg::readListFile(const QString &fileName) const
{
    ListFile::Content content = MelibuListFile::read(fileName);
    // The rows are kept as the file has them; values the channel the page
    // sends on cannot use are named with their lines.
    for (int i = 0; i < content.records.size(); ++i) {
        QStringList row = content.records.at(i);
        if (!normaliseRow(&row))
            continue;
        const QStringList problems = rowProblems(row);
        if (!problems.isEmpty())
            content.kept.append({content.lines.value(i), problems.join(tr("；"))});
    }
    return content;
}

QString FormSendMeLiBuMsg::listExtension() const
{
    return QStringLiteral(".melibulist");
}

QString FormSendMeLiBuMsg::listFilter() const
{
    return tr("MeLiBu List File (*.melibulist);;Any file (*)");
}

QString FormSendMeLiBuMsg::wrongListExtensionText() const
{
    return tr("请选择MeLiBu列表文件（*.melibulist）！");
}

