/*
 * Supplies what is particular to LUMIBUS on a send page built on ScheduleSendPageOf. The base
 * constructor receives a shared table of functions that check, build, start, stop and read LUMIBUS
 * frames, and setUpPage() then follows. Editor values leave along two paths: editorMsg() packs the
 * boxes into a frame, while editorRowFields() turns them into the texts of a list row.
 * normaliseRow() brings row texts into one uniform form, and the table's row function turns such
 * texts into a frame.
 */
#include "formsendlumibusmsg.h"

#include "fitcontents.h"
#include "helpers.h"
#include "logfile.h"
#include "lumibusentries.h"
#include "lumibuslistfile.h"
#include "lumibussendframe.h"
#include "podlink_elins.h"
#include "sendlistmodel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace {

// Wraps the driver call so that the start and a failure reach the log; the result goes back
// unchanged, 0 meaning success. The first frame is read for the log only when count is above 0, so
// the log line does not touch msgs for an empty list.
int startLumibus(int handle, uint8_t channel, const LUMIBUS_MSG *msgs, int count, int passes, uint8_t readBack)
{
    qCDebug(logSend) << "Starting a LumiBus send, repetitions per frame:" << (count > 0 ? msgs->MsgSendTimes : 0);
    const int ret = LUMIBUS_SendMsg(handle, channel, msgs, count, passes, readBack);
    if (ret != 0)
        qCWarning(logAdapter) << "LUMIBUS_SendMsg failed:" << ret;
    return ret;
}

// The table is built on the first call and lives until the program ends, so the reference given to
// the base constructor stays valid for as long as a page exists.
const ScheduleSendPageOf<LUMIBUS_MSG>::Codec &codec()
{
    static const ScheduleSendPageOf<LUMIBUS_MSG>::Codec c{
        LumibusListFile::kMagic, LumibusListFile::kExtension, LumibusListFile::titles, LumibusListFile::tempFileName,
        LumibusSendFrame::dataRefusal,
        [](const QStringList &fields, quint8 breakLen) {
            // A row becomes a frame in two steps: its texts turn into Fields, then build() packs
            // them, the same function editorMsg() uses for the editor.
            return LumibusSendFrame::build(LumibusSendFrame::fromRow(fields, breakLen));
        },
        startLumibus, LUMIBUS_StopSend, LumibusListFile::read};
    return c;
}

} // namespace

FormSendLUMIBUSMsg::FormSendLUMIBUSMsg(QList<DEV_STATE> list, QWidget *parent)
    : ScheduleSendPageOf(std::move(list), codec(), parent)
{
    // Called here and not from the base constructor, because virtual calls made while a base is
    // being constructed do not reach this class's overrides.
    setUpPage(QStringLiteral("FormSendLUMIBUSMsg"), QSize(1205, 667));
}

FormSendLUMIBUSMsg::~FormSendLUMIBUSMsg() = default;

// Creates the boxes LUMIBUS needs and places them beside inherited ones. The length box, data
// edit, period and count boxes and the edit button are used here without being created, so they
// must exist before this call.
void FormSendLUMIBUSMsg::layOutEditor(QGroupBox *box, QHBoxLayout *row2, QHBoxLayout *row3)
{
    auto combo = [box](const QStringList &items) {
        auto *c = new QComboBox(box);
        c->addItems(items);
        return c;
    };
    comboBoxType = combo(LumibusSendFrame::typeTexts());
    comboBoxType->setCurrentIndex(1);
    comboBoxWR = combo(LumibusSendFrame::wrTexts());
    comboBoxBCON = combo(LumibusSendFrame::bconTexts());
    comboBoxCMD = combo(LumibusSendFrame::commandTexts());
    spinBoxDevID = newHexSpin(255, box);
    spinBoxRegAddr = newHexSpin(255, box);
    comboBoxDLC->addItems(LumibusSendFrame::lengthTexts());
    // The lengths have to be added first: a box that is not editable ignores setCurrentText() for
    // a text that none of its items has.
    comboBoxDLC->setCurrentText(QStringLiteral("8"));
    lineEditData->setText(QStringLiteral("11 22 33 44 55 66 77 88 99 AA BB CC"));
    addLabelled(row2, box, tr("FRM_TYPE："), comboBoxType, 78);
    addLabelled(row2, box, tr("W/R："), comboBoxWR, 78);
    addLabelled(row2, box, tr("BCON："), comboBoxBCON, 78);
    addLabelled(row2, box, tr("CMD："), comboBoxCMD);
    addLabelled(row2, box, tr("帧周期(us)："), spinBoxFrameTimeUs, 100);
    addLabelled(row2, box, tr("发送次数："), spinBoxSendTimes, 100);
    row2->addStretch();
    addLabelled(row3, box, tr("设备ID(Hex)："), spinBoxDevID, 80);
    addLabelled(row3, box, tr("寄存器地址(Hex)："), spinBoxRegAddr, 80);
    addLabelled(row3, box, tr("数据长度："), comboBoxDLC, 80);
    addLabelled(row3, box, tr("数据(Hex)："), lineEditData);
    row3->addWidget(pushButtonEiditData);
}

// The order must match enum Column, because setColumnWidths() addresses the table by those values.
// Column and field numbers are separate: thirteen columns show twelve row values, as the send
// button has no field.
QVector<ListSendPage::ListColumn> FormSendLUMIBUSMsg::listColumns() const
{
    using F = LumibusSendFrame::Field;
    auto id = [](const QString &title, int field) {
        // Starts from a plain hex column up to 255 and replaces both conversions, so that a cell
        // reads and writes an ID with the functions normaliseRow() uses.
        ListColumn c = hexColumn(title, field, 255);
        c.parse = [](const QString &text) { return LumibusSendFrame::parseId(text); };
        c.format = [](int value) { return LumibusSendFrame::idText(value); };
        return c;
    };
    return {selectColumn(tr("选择")),
            indexColumn(tr("FRM_TYPE"), F::FType, LumibusSendFrame::typeTexts()),
            indexColumn(tr("W/R"), F::FWr, LumibusSendFrame::wrTexts()),
            indexColumn(tr("BCON"), F::FBcon, LumibusSendFrame::bconTexts()),
            indexColumn(tr("CMD"), F::FCmd, LumibusSendFrame::commandTexts()),
            id(tr("设备ID(Hex)"), F::FDevId),
            id(tr("寄存器地址(Hex)"), F::FRegAddr),
            choiceColumn(tr("数据长度"), F::FLength, LumibusSendFrame::lengthTexts()),
            textColumn(tr("数据(Hex)"), F::FData),
            textColumn(tr("帧周期(us)"), F::FFrameTime),
            textColumn(tr("发送次数"), F::FSendTimes),
            sendButtonColumn(tr("发送")),
            textColumn(tr("备注"), F::FNote)};
}

ChannelEntries FormSendLUMIBUSMsg::devChannelEntries(const QList<DEV_STATE> &list) const
{
    return lumibusSendEntries(list);
}

// Works in two parts: the fits to contents are set up on the first call, and a check for missing
// room is queued on every call. The width passed in is not used; the queued part measures the
// viewport itself.
void FormSendLUMIBUSMsg::setColumnWidths(int)
{
    // Every word and number a column can show fits it, and the list's own
    // data, periods, counts and notes do (measured again as the list
    // changes); the note column takes the rest of the view. Set up once.
    if (!tableView->property("columnsFitted").toBool()) {
        tableView->setProperty("columnsFitted", true);
        FitContents::fitColumnTexts(tableView, ColType, LumibusSendFrame::typeTexts());
        FitContents::fitColumnTexts(tableView, ColWr, LumibusSendFrame::wrTexts());
        FitContents::fitColumnTexts(tableView, ColBcon, LumibusSendFrame::bconTexts());
        FitContents::fitColumnTexts(tableView, ColCmd, LumibusSendFrame::commandTexts());
        for (int c : {ColDevId, ColRegAddr})
            FitContents::fitColumnTexts(tableView, c, hexValues(255));
        FitContents::fitColumnTexts(tableView, ColLength, LumibusSendFrame::lengthTexts());
        for (int c : {ColData, ColFrameTime, ColSendTimes, ColNote})
            FitContents::fitColumnToItems(tableView, c);
    }

    // The list's start widths leave air beside every title, more than its
    // thirteen columns have in a window of the screen's width. Once the
    // widths are set (just after this call), when the note column has no
    // room for its title the columns of ticks, numbers and free text give
    // their air (down to what their titles and contents need); the columns
    // of choices keep the room of their editors.
    QPointer<QTableView> table(tableView);
    // Both pointers turn null if their object is deleted before the queued call runs, and the page
    // as context object cancels the call if the page goes first.
    QPointer<SendListModel> model(listModel());
    QTimer::singleShot(0, this, [table, model] {
        if (!table || !model)
            return;
        QHeaderView *header = table->horizontalHeader();
        const QVector<SendListModel::Column> &columns = model->columns();
        const int last = columns.size() - 1;
        // Without one header section per model column the indexes below would not match, and a
        // single column has no neighbours to take width from.
        if (last < 1 || header->count() != columns.size())
            return;
        int before = 0;
        for (int c = 0; c < last; ++c)
            before += header->sectionSize(c);
        // If the columns before the note add up to 1100 and its title needs 60, a viewport of 1200
        // holds the 1160 and nothing changes; one of 1150 goes on to the loop.
        if (before + FitContents::titleNeeds(header, last) <= table->viewport()->width())
            return;
        for (int c = 0; c < last; ++c) {
            const SendListModel::Kind kind = columns.at(c).kind;
            if (kind != SendListModel::Kind::Select && kind != SendListModel::Kind::Text
                && kind != SendListModel::Kind::Hex)
                continue;
            // FitContents widens a column again to the texts it holds.
            const int title = FitContents::titleNeeds(header, c);
            // Sections are only narrowed here: one of 120 whose title needs 70 goes to 70, while
            // one of 60 stays as it is.
            if (header->sectionSize(c) > title)
                header->resizeSection(c, title);
        }
    });
}

// ------------------------------------------------------------ frames

LUMIBUS_MSG FormSendLUMIBUSMsg::editorMsg() const
{
    // Length and data are taken from separate boxes and need not agree: the starting values give a
    // length of 8 beside a text of twelve bytes. Choices are passed as list indexes, so the order
    // of the texts in LumibusSendFrame carries meaning.
    LumibusSendFrame::Fields f;
    f.type = comboBoxType->currentIndex();
    f.wr = comboBoxWR->currentIndex();
    f.bcon = comboBoxBCON->currentIndex();
    f.command = comboBoxCMD->currentIndex();
    f.devId = spinBoxDevID->value();
    f.regAddr = spinBoxRegAddr->value();
    f.length = number(comboBoxDLC->currentText());
    // simplified() trims the ends and turns tabs, line breaks and repeated blanks into single
    // spaces before the text is parsed.
    const QVector<quint8> bytes = hexTextToBytes(lineEditData->text().simplified(), LumibusSendFrame::kMaxData);
    // QByteArray copies the bytes here, so the fields do not depend on the local vector.
    f.data = QByteArray(reinterpret_cast<const char *>(bytes.constData()), bytes.size());
    f.frameTimeUs = quint32(spinBoxFrameTimeUs->value());
    // The count box is not read for this frame; its value travels through editorRowFields() into a
    // list row.
    f.sendTimes = 1;
    f.byte1 = 0;
    return LumibusSendFrame::build(f);
}

// ------------------------------------------------------------ rows

QStringList FormSendLUMIBUSMsg::editorRowFields() const
{
    // The texts must stand in the order of LumibusSendFrame::Field, with the note last and empty.
    // Choices are stored as indexes and the IDs as decimal text, so a box at hex FF gives "255";
    // the data text is taken over as typed.
    return {QStringLiteral("1"),
            QString::number(comboBoxType->currentIndex()),
            QString::number(comboBoxWR->currentIndex()),
            QString::number(comboBoxBCON->currentIndex()),
            QString::number(comboBoxCMD->currentIndex()),
            QString::number(spinBoxDevID->value()),
            QString::number(spinBoxRegAddr->value()),
            comboBoxDLC->currentText(),
            lineEditData->text(),
            QString::number(spinBoxFrameTimeUs->value()),
            QString::number(spinBoxSendTimes->value()),
            QString()};
}

// The shared check comes first, and a row it refuses is reported with false before the steps below
// index its fields. An accepted row is rewritten in place.
bool FormSendLUMIBUSMsg::normaliseRow(QStringList *fields) const
{
    if (!LumibusSendFrame::normalise(fields))
        return false;
    using F = LumibusSendFrame::Field;
    QStringList &f = *fields;
    f[F::FSelect] = selectText(f.at(F::FSelect));
    auto index = [&f](int field, const QStringList &items) {
        // Clamping keeps the index inside the choices: with three texts, 7 becomes 2 and -1
        // becomes 0. The list must not be empty, since std::clamp needs an upper bound that is not
        // below the lower one.
        f[field] = QString::number(std::clamp(number(f.at(field)), 0, int(items.size()) - 1));
    };
    index(F::FType, LumibusSendFrame::typeTexts());
    index(F::FWr, LumibusSendFrame::wrTexts());
    index(F::FBcon, LumibusSendFrame::bconTexts());
    index(F::FCmd, LumibusSendFrame::commandTexts());
    // Parsing and writing the ID again leaves one spelling for a value, the one the list column
    // shows.
    f[F::FDevId] = LumibusSendFrame::idText(LumibusSendFrame::parseId(f.at(F::FDevId)));
    f[F::FRegAddr] = LumibusSendFrame::idText(LumibusSendFrame::parseId(f.at(F::FRegAddr)));
    const QStringList lengths = LumibusSendFrame::lengthTexts();
    const QString length = f.at(F::FLength).trimmed();
    // A length that is not among the choices falls back to the first one. Blanks around it do not
    // matter, as the text was trimmed before the comparison.
    f[F::FLength] = lengths.contains(length) ? length : lengths.value(0);
    return true;
}

// ------------------------------------------------------------ list file

QString FormSendLUMIBUSMsg::listFilter() const
{
    return tr("LUMIBUS List File (*.LUMIBUSlist);;Any file (*)");
}

QString FormSendLUMIBUSMsg::noChannelText() const
{
    return tr("请先启动LUMIBUS总线或将对应通道配置为主机模式！");
}

QString FormSendLUMIBUSMsg::noListChannelText() const
{
    return tr("请先启动LUMIBUS总线或将该通道配置为主机模式！");
}
