/*
 * Batches of frames enter through on_gotNewData, which offers them to the saving path first and
 * then, unless the view is paused, sorts them by frame key into two item lists, one for classic
 * and one for FD frames. For a known key only the stored frame is replaced and flagged; the 100 ms
 * timer later turns flagged items into cell texts through the row builder. Both lists put their
 * rows into one source model and each item remembers its row there, so lists, key hashes and model
 * must be emptied together. The combo box decides device, channel and decoder, and choosing
 * another entry clears the rows. Saving decodes each frame on its own and does not read the item
 * lists.
 */
#include "candbcviewform.h"
#include "logfile.h"
#include "ui_candbcviewform.h"

#include "candbcfiltermodel.h"
#include "channelboxrefill.h"
#include "canviewentry.h"
#include "csvtext.h"
#include "dbccoding.h"
#include "decodeddatasave.h"
#include "fitcontents.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QSet>
#include <QStandardItemModel>
#include <QTimer>
#include <QTimerEvent>

#include <cstring>

namespace {

const char *const kGrayLight = ":/image/trafficlight_gray_16px.png";
const char *const kBlueLight = ":/image/trafficlight_blue_16px.png";
const char *const kGreenLight = ":/image/trafficlight_green_16px.png";

// Frame-row columns that can change for a key.
const int kChangingColumns[] = {1, 3, 4, 5, 10};

// The hook is a function-local static, built on first use and shared by all forms. While it is
// empty it tests as false and the context menu runs normally.
CANDBCViewForm::MenuHook &menuHook()
{
    static CANDBCViewForm::MenuHook hook;
    return hook;
}

// The path of the image shown is kept as a property of the label, so the call on each 100 ms tick
// loads a pixmap only when the lamp really changes.
void setLamp(QLabel *label, const char *image)
{
    if (label->property("lightImage").toString() == QLatin1String(image))
        return;
    label->setProperty("lightImage", QLatin1String(image));
    label->setPixmap(QPixmap(QLatin1String(image)));
}

// Frame keys: identifier, flag byte (channel, direction, remote) and, for
// classic frames, the extended flag.
quint64 frameKey(const CAN_MSG &f)
{
    // The parts occupy separate bits: ID 0x123 with flags 0x60 and the extended flag 1 gives
    // 0x16000000123. The same identifier in standard and extended format therefore gets two rows.
    return quint64(f.ID) | (quint64(f.Flags) << 32) | (quint64(f.Extended) << 40);
}

quint64 frameKey(const CANFD_MSG &f)
{
    return quint64(f.ID) | (quint64(f.Flags) << 32);
}

// The identifier with the extended flag as bit 31, bits 29 and 30 clear.
uint32_t keyValue(const CAN_MSG &f)
{
    return ((f.Extended & 1) ? (f.ID | 0x80000000u) : f.ID) & 0x9FFFFFFFu;
}

uint32_t keyValue(const CANFD_MSG &f)
{
    // An FD identifier carries its extended flag in bit 31 already, so clearing bits 29 and 30 is
    // enough: 0xA0000123 becomes 0x80000123.
    return f.ID & 0x9FFFFFFFu;
}

// Copies the frame's data into a message's data array from byte 0.
void copyData(DBC_MESSAGE &m, const CAN_MSG &f)
{
    std::memcpy(m.Data, f.Data, sizeof f.Data);
}

void copyData(DBC_MESSAGE &m, const CANFD_MSG &f)
{
    // DLC is taken as a byte count and capped at 64, so a larger value cannot make the copy run
    // past the arrays.
    std::memcpy(m.Data, f.Data, size_t(qMin<int>(f.DLC, 64)));
}

// The items belong to the caller until they are appended to a model or a parent item, which then
// owns them. A null color leaves the view's default text colour.
QList<QStandardItem *> makeItems(const QStringList &texts, const QColor *color)
{
    QList<QStandardItem *> items;
    items.reserve(texts.size());
    for (const QString &t : texts) {
        auto *item = new QStandardItem(t);
        item->setEditable(false);
        if (color)
            item->setForeground(*color);
        items << item;
    }
    return items;
}

// The object that answers "can signals be shown" (the main window), if any.
QObject *signalHost()
{
    // The method is looked up by name in the meta-object, so this form needs no type of the main
    // window. The signature string must match the declared method exactly, or the window is not
    // found.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->metaObject()->indexOfMethod("canShowCANSignals()") >= 0)
            return w;
    }
    return nullptr;
}

// Every text a frame row can show in the columns of fixed forms (number,
// identifier, length, data, time, direction, type, format, channel), each
// digit as wide as the widest: the columns are sized by them in the current
// language. The message name and the comment are the database's.
QList<QStringList> frameColumnTexts(const CANDBCRowBuilder &builder)
{
    QList<QStringList> texts;
    for (int c = 0; c < CANDBCRowBuilder::ColumnCount; ++c)
        texts << QStringList();
    const auto add = [&texts](const QStringList &row) {
        for (int c = 0; c < row.size() && c < texts.size(); ++c) {
            // Columns 1 and 5 and the last one are left out: the names come from the database, the
            // time forms are added below, and the comment column is not sized by its texts.
            if (c != 1 && c != 5 && c != CANDBCRowBuilder::ColumnCount - 1 && !texts[c].contains(row.at(c)))
                texts[c] << row.at(c);
        }
    };
    for (int d = 0; d < 16; ++d) {
        // Bit 0 of kind switches between standard and extended format, bit 1 sets flag bits 0x81,
        // so four sample frames per hex digit cover the combinations.
        for (int kind = 0; kind < 4; ++kind) {
            CAN_MSG m;
            std::memset(&m, 0, sizeof m);
            // The mask keeps the sample within 29 bits: digit 2 gives 0x02222222 and digit 15
            // gives 0x1FFFFFFF.
            m.ID = 0x11111111u * quint32(d) & 0x1FFFFFFFu;
            m.Extended = kind & 1;
            m.Flags = quint8((kind & 2 ? 0x81 : 0x00) | (3 << 5));
            m.DataLen = 8;
            std::memset(m.Data, 0x11 * d, sizeof m.Data);
            add(builder.frameRow(m, 1, nullptr));
        }
    }
    for (int d = 0; d < 10; ++d) {
        const QString digit = QString::number(d);
        texts[0] << digit.repeated(7);
        // hh:mm.ss.zzz
        texts[5] << QStringLiteral("%1%1:%1%1.%1%1.%1%1%1").arg(digit);
    }
    return texts;
}

} // namespace

const QColor CANDBCViewForm::kHeaderColor(241, 90, 34);
const QColor CANDBCViewForm::kSignalColor(83, 38, 31);
const QColor CANDBCViewForm::kChangedColor(0, 0, 255);

void CANDBCViewForm::setMenuHook(MenuHook hook)
{
    menuHook() = std::move(hook);
}

// The parameters hide the members of the same name inside the constructor. DevStateList has been
// moved into the member, so code added to the body must not read the plain name; member functions
// such as updateDevAndChannelList see the filled member.
CANDBCViewForm::CANDBCViewForm(QList<DEV_STATE> DevStateList, int MarkNum, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CANDBCViewForm)
    , MarkNum(MarkNum)
    , DevStateList(std::move(DevStateList))
{
    ui->setupUi(this);
    FrameHeaderList = builder.frameHeaders();
    SignalHeaderList = builder.signalHeaders();

    model = new QStandardItemModel(0, CANDBCRowBuilder::ColumnCount, this);
    model->setHorizontalHeaderLabels(FrameHeaderList);
    filterModel = new CANDBCFilterModel(this);
    // The form appends to and updates the source model only; the tree sees it through the filter.
    // Row numbers kept in the items are source rows and do not shift when the filter hides
    // something.
    filterModel->setSourceModel(model);
    filterModel->setFilterKeyColumn(1);
    filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);

    QTreeView *tree = ui->treeView;
    tree->setModel(filterModel);
    tree->setFocusPolicy(Qt::NoFocus);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets the tree take one row height for all rows instead of measuring each of them.
    tree->setUniformRowHeights(true);
    tree->setAnimated(false);
    fitColumns();

    // Must exist before the combo box is filled below, because the box's change handler asks
    // Saving whether a file is open.
    Saving = new DecodedDataSave(this, ui->pushButtonSaveDataToFile, ui->lineEditSaveFileName, ui->spinBoxSaveTime,
                                 {"DBC view", DecodedDataSave::Pacing::WholeOrLast, true, false});
    Saving->lockWhileSaving({ui->spinBoxSaveTime, ui->comboBoxDevAndChannel});

    // Filling the empty combo box makes its first entry current, which
    // chooses device, channel and decoder.
    updateDevAndChannelList();
    ShowTimerId = startTimer(100, Qt::CoarseTimer);
}

CANDBCViewForm::~CANDBCViewForm()
{
    if (ShowTimerId)
        killTimer(ShowTimerId);
    // Ends a running file while the form's members are still intact, passing false for the report.
    // Saving itself is a child object and is deleted later, by the base class.
    stopSaving(false);
    delete ui;
}

void CANDBCViewForm::updateDevAndChannelList()
{
    QComboBox *combo = ui->comboBoxDevAndChannel;
    QStringList entries;
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        // The channel count is limited to the size of the per-channel arrays, so a record with a
        // larger or negative count cannot index outside them.
        const int channels = qBound(0, dev.CANChannelNum, int(CAN_PORT_CHANNELS));
        for (int c = 0; c < channels; ++c) {
            if (dev.CANChStarted[c] && dev.CANBusType[c] == BUS_CAN)
                entries << canChannelEntryText(dev.ModelName, dev.DevHandle, c);
        }
    }
    // Only a channel that is gone (or a first one) reaches the box's handler.
    ChannelBoxRefill::refill(combo, entries);
}

// Device and channel are read from the combo box's current entry; text only goes into the log.
// Callers must therefore have the box on the wanted entry before the call.
void CANDBCViewForm::getCurrentDev(const QString &text)
{
    int handle = 0;
    quint8 channel = 0;
    if (!ChannelBoxRefill::chosenChannel(ui->comboBoxDevAndChannel, &handle, &channel)
        || channel >= CAN_PORT_CHANNELS) {
        // No channel selected: no frames are the chosen ones.
        CurrentDevState = DEV_STATE();
        // With -1 no channel number from 0 up compares equal, so batches are neither shown nor
        // saved, and channelDecoder returns null.
        CANIndex = -1;
        return;
    }
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        if (dev.DevHandle == handle) {
            CurrentDevState = dev;
            break;
        }
    }
    CANIndex = channel;
    qCDebug(logWindow).noquote() << "DBC view shows" << text;
}

void CANDBCViewForm::setBusLamp(bool on)
{
    setLamp(ui->labelBusActive, on ? kGreenLight : kGrayLight);
}

void CANDBCViewForm::setMsgLamp(bool active)
{
    setLamp(ui->labelMsgActive, active ? kBlueLight : kGrayLight);
}

// To be called after each change of CurrentDevState; otherwise the builder would go on computing
// times with the start times of the record before.
void CANDBCViewForm::refreshBuilder()
{
    builder.setStartTimes(CurrentDevState.CANStartTime);
}

void CANDBCViewForm::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = std::move(list);
    updateDevAndChannelList();
    // The selected channel's record as it is now; the rows stay unless its
    // database is another one now.
    const QString current = ui->comboBoxDevAndChannel->currentText();
    getCurrentDev(current);
    refreshBuilder();
    setBusLamp(CANIndex >= 0);
    const QSharedPointer<DBCDecoder> now = channelDecoder();
    // If refilling the box already ran its change handler, decoder and rows are up to date and the
    // databases compare equal, so nothing is cleared twice. During saving the old decoder stays,
    // which keeps one file on one database; a later state change after the file has ended picks up
    // the new one.
    if (CANIndex >= 0 && !DBCDecoder::sameDatabase(now.data(), CurrentDecoder.data()) && !Saving->saving()) {
        CurrentDecoder = now;
        fitColumns();
        on_pushButtonClearData_clicked();
    }
}

void CANDBCViewForm::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    // A file being saved holds one channel's frames decoded with its
    // database: the box is locked meanwhile, and a change that comes anyway
    // (the channel gone) ends the file first.
    if (Saving->saving())
        stopSaving();
    getCurrentDev(ui->comboBoxDevAndChannel->itemText(index));
    setBusLamp(CANIndex >= 0);
    // Depends on getCurrentDev having set CurrentDevState and CANIndex, and must precede
    // fitColumns, which reads the names and units of CurrentDecoder.
    CurrentDecoder = channelDecoder();
    refreshBuilder();
    fitColumns();
    on_pushButtonClearData_clicked();
}

QSharedPointer<DBCDecoder> CANDBCViewForm::channelDecoder() const
{
    return CANIndex >= 0 && CANIndex < CAN_PORT_CHANNELS ? CurrentDevState.pDBCDecoder[CANIndex]
                                                         : QSharedPointer<DBCDecoder>();
}

// Returns a copy, so a row keeps its own message definition and data bytes and can be refreshed
// without asking the decoder again.
DBC_MESSAGE CANDBCViewForm::matchMessage(uint32_t key, uint32_t frameId) const
{
    if (!CurrentDecoder)
        return DBC_MESSAGE();
    const int at = CurrentDecoder->matchFrame(key, frameId);
    return at >= 0 ? CurrentDecoder->Messages.at(at) : DBC_MESSAGE();
}

void CANDBCViewForm::on_gotNewData(int DevHandle, char channel, QList<CAN_MSG> list)
{
    // Saving comes before the pause check: a paused view goes on writing its frames to the file.
    saveCANMsgToFile(DevHandle, channel, list);
    if (DevHandle == CurrentDevState.DevHandle && int(channel) == CANIndex && !PauseFlag)
        addFrames(list, CANItemList, canKeys);
}

void CANDBCViewForm::on_gotNewData(int DevHandle, char channel, QList<CANFD_MSG> list)
{
    saveCANFDMsgToFile(DevHandle, channel, list);
    if (DevHandle == CurrentDevState.DevHandle && int(channel) == CANIndex && !PauseFlag)
        addFrames(list, CANFDItemList, canFDKeys);
}

// Runs for classic and FD frames alike, each with its own list and hash. The value stored in keys
// is an index into items, which holds because items are only appended until everything is cleared.
template <class Msg, class Item>
void CANDBCViewForm::addFrames(const QList<Msg> &list, QList<Item> &items, QHash<quint64, int> &keys)
{
    for (const Msg &f : list) {
        const quint64 key = frameKey(f);
        const auto it = keys.constFind(key);
        if (it != keys.constEnd()) {
            // Several frames of one key between two ticks overwrite each other here, so the tree
            // shows the last one while the file path has already seen them all.
            Item &item = items[*it];
            item.Frame = f;
            copyData(item.Message, f);
            item.Updated = 1;
            continue;
        }
        Item item;
        item.Frame = f;
        item.Message = matchMessage(keyValue(f), f.ID);
        copyData(item.Message, f);
        // The row is taken before appending and differs from the list index, since both lists
        // share the model: after two classic keys the first FD key has index 0 but row 2, shown as
        // number 3.
        item.Row = model->rowCount();
        keys.insert(key, items.size());
        items.append(item);
        appendMessageRow(builder.frameRow(f, item.Row + 1, &item.Message), item.Message);
        scrollIfRolling();
    }
    // Restarts the activity time. As this runs only for the chosen channel and not in pause, the
    // data lamp also goes gray about two seconds after pausing.
    MsgIdleTimeMs = 0;
}

void CANDBCViewForm::scrollIfRolling()
{
    if (RollFlag)
        ui->treeView->scrollToBottom();
}

// Row 0 of the table is its header and gets the header colour; the code that updates or reads
// signal rows counts on that position.
void CANDBCViewForm::appendSignalRows(QStandardItem *parent, const QList<QStringList> &rows)
{
    for (int i = 0; i < rows.size(); ++i)
        parent->appendRow(makeItems(rows.at(i), i == 0 ? &kHeaderColor : &kSignalColor));
}

void CANDBCViewForm::appendMessageRow(const QStringList &texts, const DBC_MESSAGE &message)
{
    const QList<QStandardItem *> items = makeItems(texts, nullptr);
    model->appendRow(items);
    // Signal rows hang under the item in column 0, the only column whose children a tree view
    // displays.
    appendSignalRows(items.first(), builder.signalRows(message, message.Data));
}

// Changes cells in place and only where the text differs, so that unchanged cells cause no model
// signals and no repaint, and expanded rows stay expanded.
void CANDBCViewForm::updateMessageRow(int row, const QStringList &texts, const DBC_MESSAGE &message)
{
    if (row >= model->rowCount())
        return;
    for (int c : kChangingColumns) {
        QStandardItem *cell = model->item(row, c);
        if (cell && cell->text() != texts.at(c))
            cell->setText(texts.at(c));
    }
    QStandardItem *parent = model->item(row, 0);
    const QList<QStringList> rows = builder.signalRows(message, message.Data);
    // A table of another size cannot be matched row by row, so it is rebuilt. The new cells start
    // in the plain signal colour, without change marks.
    if (rows.size() != parent->rowCount()) {
        parent->removeRows(0, parent->rowCount());
        appendSignalRows(parent, rows);
        return;
    }
    // Starts at 1 to leave the header row alone. Columns 2 to 4 hold raw value, physical value and
    // value description; the rest of a signal row stays as it was built.
    for (int r = 1; r < rows.size(); ++r) {
        for (int c = 2; c <= 4; ++c) {
            const QString &text = rows.at(r).at(c);
            if (text.isEmpty())
                continue; // an unselected multiplexed signal keeps its last values
            QStandardItem *cell = parent->child(r, c);
            if (!cell)
                continue;
            if (cell->text() != text) {
                // The cell turns to the changed colour and keeps it until a later frame of this
                // key brings the same text. Without a further frame the mark stays, because only
                // flagged items are refreshed.
                cell->setText(text);
                cell->setForeground(kChangedColor);
            } else if (cell->foreground().color() != kSignalColor) {
                cell->setForeground(kSignalColor);
            }
        }
    }
}

// Timers other than the form's own go to the base class.
void CANDBCViewForm::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != ShowTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    refreshTick();
}

void CANDBCViewForm::refreshTick()
{
    refreshItems(CANItemList);
    refreshItems(CANFDItemList);
    // Each tick adds 100, so after the last batch the 20th tick reaches 2000 and turns the lamp
    // gray. The cap at 1 << 30 keeps the counter from overflowing in a view left idle for weeks.
    MsgIdleTimeMs = qMin(MsgIdleTimeMs + 100, 1 << 30);
    setMsgLamp(MsgIdleTimeMs < 2000);
}

template <class Item>
void CANDBCViewForm::refreshItems(QList<Item> &items)
{
    // The loop must run over references: Updated is reset in the stored item, and a copy would
    // leave it flagged and redrawn on every tick.
    for (Item &item : items) {
        if (item.Updated) {
            updateMessageRow(item.Row, builder.frameRow(item.Frame, item.Row + 1, &item.Message), item.Message);
            item.Updated = 0;
        }
    }
}

void CANDBCViewForm::fitColumns()
{
    // Every text a column can show fits it: the frame rows' fixed forms,
    // the signal tables' titles, and the names, units, value descriptions
    // and codings of the channel's database; raw and physical values in
    // their widest forms. The comment column takes the rest of the view.
    QTreeView *tree = ui->treeView;
    QList<QStringList> texts = frameColumnTexts(builder);
    // The number column holds the tree's indentation too: one step for a
    // frame, two for the rows of its signal table.
    const QString indent(qMax(1, tree->indentation() / qMax(1, tree->fontMetrics().horizontalAdvance(QLatin1Char(' ')))),
                         QLatin1Char(' '));
    // The indentation is expressed in spaces so that it can be measured as text: 20 pixels with a
    // space 4 pixels wide give 5 spaces, and at least one is used.
    for (QString &t : texts[0])
        t.prepend(indent);
    const QStringList &titles = builder.signalHeaders();
    for (int c = 0; c + 1 < texts.size() && c < titles.size(); ++c)
        texts[c] << (c == 0 ? indent + indent + titles.at(c) : titles.at(c));
    for (int d = 0; d < 10; ++d) {
        const QChar digit = QChar(u'0' + d);
        // Two long forms of a physical value, for digit 1 "-1.11111e-308" and "-0.000111111". Each
        // digit is tried because digits may differ in width in a proportional font.
        texts[3] << QStringLiteral("-%1.%2e-308").arg(digit).arg(QString(5, digit))
                 << QStringLiteral("-0.000") + QString(6, digit);
    }
    QSet<int> rawDigits;
    if (CurrentDecoder) {
        for (const DBC_MESSAGE &m : qAsConst(CurrentDecoder->Messages)) {
            texts[1] << m.Name;
            for (const DBC_SIGNAL &sig : m.Signals) {
                texts[1] << sig.Name;
                texts[4] << sig.ValueDescs;
                texts[5] << sig.Unit;
                texts[6] << formatGeneral(sig.Factor);
                texts[7] << formatGeneral(sig.Offset);
                texts[8] << QString::number(sig.StartBit);
                texts[9] << QString::number(sig.Length);
                // Number of hex digits for the bit length, rounded up and kept within 1 to 16: 12
                // bits give (12 + 3) / 4 = 3, and 13 bits give 4. The set keeps each width once
                // however many signals share it.
                rawDigits.insert(qBound(1, (int(sig.Length) + 3) / 4, 16));
            }
        }
    }
    for (int n : qAsConst(rawDigits)) {
        for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
            texts[2] << QString(n, digit);
    }
    // Leaves out the last column, the comment.
    for (int c = 0; c + 1 < texts.size(); ++c) {
        texts[c].removeDuplicates();
        FitContents::fitColumnTexts(tree, c, texts.at(c));
    }
}

void CANDBCViewForm::closeEvent(QCloseEvent *event)
{
    if (Saving->saving())
        stopSaving();
    // The receiver knows the form by its MarkNum. The file is ended before this, so the receiver
    // of the signal finds no saving in progress.
    emit windowClosed(MarkNum);
    QWidget::closeEvent(event);
}

void CANDBCViewForm::on_lineEditMsgFilter_textChanged(const QString &arg1)
{
    filterModel->setFilterFixedString(arg1);
}

void CANDBCViewForm::on_comboBoxMsgFilter_currentIndexChanged(int index)
{
    // Entry 0 of the box stands for column 1; the number column 0 is not offered as a filter.
    filterModel->setFilterKeyColumn(index + 1);
    filterModel->setFilterFixedString(ui->lineEditMsgFilter->text());
}

// Resets both lists and both hashes along with the model. Leaving out one of them would let a
// known key point to a missing item, or an item to a row that now belongs to another key.
void CANDBCViewForm::on_pushButtonClearData_clicked()
{
    model->removeRows(0, model->rowCount());
    CANItemList.clear();
    CANFDItemList.clear();
    canKeys.clear();
    canFDKeys.clear();
}

void CANDBCViewForm::on_pushButtonPause_clicked(bool checked)
{
    // Stops only the intake of new frames; the timer keeps running and still shows frames stored
    // before the pause.
    PauseFlag = checked;
}

void CANDBCViewForm::on_pushButtonExpanAll_clicked(bool checked)
{
    if (checked)
        ui->treeView->expandAll();
    else
        ui->treeView->collapseAll();
}

void CANDBCViewForm::on_pushButtonRoll_clicked(bool checked)
{
    RollFlag = checked;
}

void CANDBCViewForm::on_treeView_customContextMenuRequested(const QPoint &pos)
{
    if (!CurrentDecoder)
        return;
    // The tree works with indexes of the filter model, while itemFromIndex needs one of the source
    // model. A click beside the rows gives an invalid index and ends here.
    const QModelIndex index = filterModel->mapToSource(ui->treeView->indexAt(pos));
    if (!index.isValid() || !index.parent().isValid())
        return; // not a signal-table row
    QStandardItem *frameItem = model->itemFromIndex(index.parent());
    QStandardItem *signalCell = frameItem ? frameItem->child(index.row(), 1) : nullptr;
    QStandardItem *nameCell = frameItem ? model->item(frameItem->row(), 1) : nullptr;
    if (!signalCell || !nameCell || signalCell->text().isEmpty() || nameCell->text().isEmpty())
        return;
    DBC_MESSAGE message;
    DBC_SIGNAL sig;
    bool found = false;
    // The signal is found again by the texts of the message and signal names. Only the first
    // message of that name is searched, and the header row drops out when its title is no signal
    // name.
    for (const DBC_MESSAGE &m : CurrentDecoder->Messages) {
        if (m.Name != nameCell->text())
            continue;
        message = m;
        for (const DBC_SIGNAL &s : m.Signals) {
            if (s.Name == signalCell->text()) {
                sig = s;
                found = true;
                break;
            }
        }
        break;
    }
    if (!found)
        return;

    QMenu menu(this);
    // Curve windows of the main window's signal view manager, when the view
    // is docked in the main window.
    QList<QWidget *> windows;
    QWidget *host = window();
    if (host && host->metaObject()->indexOfMethod("getCANWaveWindows()") >= 0)
        QMetaObject::invokeMethod(host, "getCANWaveWindows", Qt::DirectConnection,
                                  Q_RETURN_ARG(QList<QWidget *>, windows));
    if (!windows.isEmpty()) {
        QMenu *sub = menu.addMenu(tr("添加曲线到"));
        for (int i = 0; i < windows.size(); ++i) {
            // The position in the list serves as the number unless the window reports its own
            // through getFormIndex.
            int number = i;
            QWidget *w = windows.at(i);
            if (w && w->metaObject()->indexOfMethod("getFormIndex()") >= 0)
                QMetaObject::invokeMethod(w, "getFormIndex", Qt::DirectConnection, Q_RETURN_ARG(int, number));
            sub->addAction(tr("%1信号曲线").arg(number + 1))->setData(QPoint(0, number)); // titles count from 1
        }
    }
    const struct {
        const char *text;
        int type;
    } kinds[] = {{QT_TR_NOOP("曲线显示"), 0}, {QT_TR_NOOP("表盘显示"), 1}, {QT_TR_NOOP("布尔量显示"), 2},
                 {QT_TR_NOOP("数值显示"), 3}};
    // The displays need the signal view manager; without one the entries
    // are shown but cannot be chosen.
    bool displays = true;
    if (QObject *hostWindow = signalHost())
        QMetaObject::invokeMethod(hostWindow, "canShowCANSignals", Qt::DirectConnection, Q_RETURN_ARG(bool, displays));
    for (const auto &k : kinds) {
        QAction *a = menu.addAction(tr(k.text));
        // The action's data carries the choice: x is the display type, y the window number, or -1
        // when no existing window was picked. The submenu entries above use type 0 with a number.
        a->setData(QPoint(k.type, -1));
        a->setEnabled(displays);
    }

    // QMenu::exec runs its own event loop, so frames and device changes can arrive while the menu
    // is open. The message and signal used afterwards are copies, not references into the decoder
    // or the model.
    QAction *chosen = menuHook() ? menuHook()(&menu) : menu.exec(ui->treeView->viewport()->mapToGlobal(pos));
    if (!chosen || !chosen->isEnabled())
        return;
    const QPoint choice = chosen->data().toPoint();
    const DEV_STATE dev = CurrentDevState;
    const int channel = CANIndex;
    // The signal is emitted from the event loop after this function has returned and the menu is
    // gone. With this as context, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this, dev, channel, message, sig, choice] {
        emit showSignalInWaveView(dev, channel, message, sig, choice.x(), choice.y());
    });
}

// ------------------------------------------------------------------ saving

void CANDBCViewForm::on_pushButtonSaveDataToFile_clicked()
{
    // The same button starts and stops: a click during saving only ends the file.
    if (Saving->saving()) {
        Saving->stop();
        return;
    }
    // Frame numbers start at 1 again in each file.
    SaveMsgCount = 0;
    // Every line through the program's CSV writer: a comment with a comma
    // stays one cell.
    QStringList signalTitles = SignalHeaderList;
    // The signal title line starts with the frame number's title in brackets, matching the
    // "[frame]row" form that writeFrames puts in the first cell.
    if (!signalTitles.isEmpty())
        signalTitles.first().prepend(QStringLiteral("[%1]").arg(FrameHeaderList.first()));
    // The file begins with the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding of the non-ASCII titles.
    QByteArray head("\xEF\xBB\xBF");
    head += csvLine(FrameHeaderList).toUtf8() + "\r\n";
    head += csvLine(signalTitles).toUtf8() + "\r\n";
    Saving->start(head);
}

void CANDBCViewForm::stopSaving(bool report)
{
    Saving->stop(report);
}

void CANDBCViewForm::on_spinBoxSaveTime_valueChanged(int arg1)
{
    Saving->intervalChanged(arg1);
}

bool CANDBCViewForm::batchIsChosen(int devHandle, char canIndex) const
{
    return devHandle == CurrentDevState.DevHandle && int(canIndex) == CANIndex;
}

template <class Msg>
void CANDBCViewForm::saveBatch(int devHandle, char canIndex, const QList<Msg> &list)
{
    if (!batchIsChosen(devHandle, canIndex))
        return;
    // Index of the first frame of the batch to be written; everything from there on is written,
    // and a result equal to the list size writes nothing.
    const int first = Saving->firstDue(list.size());
    if (first < list.size())
        writeFrames(list.mid(first));
}

void CANDBCViewForm::saveCANMsgToFile(int DevHandle, char channel, const QList<CAN_MSG> &list)
{
    saveBatch(DevHandle, channel, list);
}

void CANDBCViewForm::saveCANFDMsgToFile(int DevHandle, char channel, const QList<CANFD_MSG> &list)
{
    saveBatch(DevHandle, channel, list);
}

template <class Msg>
void CANDBCViewForm::writeFrames(const QList<Msg> &list)
{
    QByteArray out;
    for (const Msg &f : list) {
        // Counts written frames, not received ones, so the numbers in the file have no gaps when
        // only one frame per interval is saved.
        const int n = ++SaveMsgCount;
        // Matched by identifier only, also for a J1939 database.
        const int at = CurrentDecoder ? CurrentDecoder->findMessageById(keyValue(f)) : -1;
        const DBC_MESSAGE *message = at >= 0 ? &CurrentDecoder->Messages.at(at) : nullptr;
        out += csvLine(builder.frameRow(f, n, message)).toUtf8();
        out += "\r\n";
        if (!message)
            continue;
        // Decoding gets a zeroed 64-byte buffer, so for a classic frame the bytes behind its own
        // data array read as 0.
        uint8_t data[64] = {};
        std::memcpy(data, f.Data, sizeof f.Data);
        const QList<QStringList> rows = builder.signalRows(*message, data, CANDBCRowBuilder::Blanks::Empty);
        // Row 0 is the table header, which the file already has as its second line.
        for (int r = 1; r < rows.size(); ++r) {
            QStringList cells = rows.at(r);
            // Ties the signal line to its frame: the second signal of frame 7 starts with "[7]2".
            cells[0] = QStringLiteral("[%1]%2").arg(n).arg(r);
            out += csvLine(cells).toUtf8();
            out += "\r\n";
        }
    }
    Saving->write(out);
}
