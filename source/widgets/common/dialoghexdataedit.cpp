#include "dialoghexdataedit.h"
#include "ui_dialoghexdataedit.h"

#include "fitcontents.h"

#include <QHeaderView>

#include <QFont>
#include <QTableWidgetItem>

#include <algorithm>
#include <cstring>

namespace {

const int kByteColumn = 8;
const int kRowHeight = 25;

QString hexByte(unsigned value)
{
    return QStringLiteral("%1").arg(value & 0xFFu, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

DialogHexDataEdit::DialogHexDataEdit(const unsigned char *initData, int initLen, int maxLen, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogHexDataEdit)
{
    ui->setupUi(this);
    ui->tableWidget->setFocusPolicy(Qt::NoFocus);
    // The bit columns are as wide as their titles and bits, the byte column
    // as its title and byte; the byte column takes the rest of the table.
    QHeaderView *header = ui->tableWidget->horizontalHeader();
    header->setDefaultSectionSize(header->minimumSectionSize());
    header->setStretchLastSection(true);
    for (int c = 0; c <= kByteColumn; ++c)
        FitContents::fitColumnToItems(ui->tableWidget, c);

    QStringList lengths;
    for (int i = 0; i <= 8; ++i)
        lengths << QString::number(i);
    if (maxLen >= 64)
        lengths << QStringLiteral("12") << QStringLiteral("16") << QStringLiteral("20") << QStringLiteral("24")
                << QStringLiteral("32") << QStringLiteral("48") << QStringLiteral("64");

    // Every one of the caller's bytes up to its maximum is kept, also where
    // the maximum lies beyond the lengths the list offers.
    const int limit = std::max(maxLen, 0);
    const int n = std::min(std::max(initLen, 0), limit);
    const int largestEntry = maxLen >= 64 ? 64 : 8;
    dataBuf.fill(0, std::max(limit, largestEntry));
    if (initData && n > 0)
        std::memcpy(dataBuf.data(), initData, size_t(n));
    openingBytes = dataBuf;
    dataLen = n;

    const QString initialText = QString::number(n);
    if (!lengths.contains(initialText))
        lengths << initialText; // at the end, so the listed entries keep their DLC codes

    // The first entry "0" becomes current and builds no rows; choosing the
    // initial length then builds its rows from dataBuf.
    for (const QString &length : qAsConst(lengths))
        ui->comboBoxDLC->addItem(length, length.toInt()); // each entry keeps its length
    ui->comboBoxDLC->setCurrentText(initialText);
}

DialogHexDataEdit::~DialogHexDataEdit() = default;

QTableWidgetItem *DialogHexDataEdit::newCell(const QString &text, const QColor &color) const
{
    auto *item = new QTableWidgetItem(text);
    QFont font;
    font.setPointSize(16);
    item->setFont(font);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable));
    item->setForeground(QBrush(color));
    return item;
}

void DialogHexDataEdit::addRows(int count)
{
    QTableWidget *table = ui->tableWidget;
    for (int k = 0; k < count; ++k) {
        const int r = table->rowCount();
        table->insertRow(r);
        table->setRowHeight(r, kRowHeight);
        for (int c = 0; c < 8; ++c)
            table->setItem(r, c, newCell(QString(), Qt::black));
        table->setItem(r, kByteColumn, newCell(QString(), Qt::blue));
        showRow(r);
    }
}

void DialogHexDataEdit::showRow(int row)
{
    QTableWidget *table = ui->tableWidget;
    const unsigned char byte = row < dataBuf.size() ? dataBuf.at(row) : 0;
    for (int c = 0; c < 8; ++c) {
        if (QTableWidgetItem *bit = table->item(row, c)) {
            const bool set = (byte >> (7 - c)) & 1u;
            bit->setText(set ? QStringLiteral("1") : QStringLiteral("0"));
            bit->setForeground(QBrush(set ? Qt::red : Qt::black));
        }
    }
    if (QTableWidgetItem *byteCell = table->item(row, kByteColumn))
        byteCell->setText(hexByte(byte));
}

void DialogHexDataEdit::on_comboBoxDLC_currentIndexChanged(int index)
{
    bool ok = false;
    const int length = ui->comboBoxDLC->itemData(index).toInt(&ok);
    if (!ok || length < 0 || length > dataBuf.size())
        return;
    dataLen = length;
    const int rows = ui->tableWidget->rowCount();
    if (dataLen < rows) {
        // The dropped rows' clicks are gone: they return with the opening bytes.
        for (int r = dataLen; r < rows; ++r)
            dataBuf[r] = openingBytes.at(r);
        ui->tableWidget->setRowCount(dataLen);
    } else if (dataLen > rows)
        addRows(dataLen - rows);
}

void DialogHexDataEdit::on_tableWidget_itemClicked(QTableWidgetItem *item)
{
    if (!item || item->column() >= kByteColumn || item->row() >= dataBuf.size())
        return;
    // The bit is the byte's, kept in dataBuf; the cells only show it.
    const int r = item->row();
    dataBuf[r] = static_cast<unsigned char>(dataBuf.at(r) ^ (1u << (7 - item->column())));
    showRow(r);
}

void DialogHexDataEdit::on_buttonBox_accepted()
{
    dlcIndex = ui->comboBoxDLC->currentIndex();
    dataStrList.clear();
    for (int i = 0; i < dataLen; ++i)
        dataStrList << hexByte(dataBuf.at(i));
    accept();
}

void DialogHexDataEdit::on_buttonBox_rejected()
{
    reject();
}
