#include "baudratedialog.h"
#include "logfile.h"
#include "ui_baudratedialog.h"

#include <QDebug>
#include <QHeaderView>
#include <QTableWidgetItem>

namespace {

// One slice of the search runs this long before the event loop turns again.
constexpr qint64 kSliceMs = 15;
// Rows found are added to the table at most this often.
constexpr qint64 kFlushMs = 50;
// Combinations examined between two looks at the clock.
constexpr long kChunk = 1L << 15;
// Rows added per slice at most, so that a search with very many hits still
// leaves the event loop turning.
constexpr std::size_t kMaxRowsPerFlush = 2000;

// The number in a cell such as "CAN_BS1_4tq".
int tqValue(const QTableWidgetItem *item)
{
    const QStringList parts = item ? item->text().split(QLatin1Char('_')) : QStringList();
    if (parts.size() < 3)
        return 0;
    QString value = parts.at(2);
    return value.remove(QStringLiteral("tq")).toInt();
}

} // namespace

BaudrateDialog::BaudrateDialog(DEV_STATE device_, bool dataPhase_, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::BaudrateDialog)
    , device(std::move(device_))
    , dataPhase(dataPhase_)
{
    ui->setupUi(this);
    setWindowTitle(tr("波特率计算器"));
    ui->splitter->setSizes({300, 100});
    ui->baudRateTableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    const QString b = QStringLiteral("<p><b>%1</b>%2</p>");
    ui->textBrowser->setHtml(
        QStringLiteral("<div style=\"font-size:11pt; color:#000000;\">")
        + b.arg(tr("波特率计算公式："), QStringLiteral("BaudRate = CLK/(BRP*(1+BS1+BS2))"))
        + b.arg(tr("采样点计算公式："), QStringLiteral("SamplePoint = ((1+BS1)/(1+BS1+BS2))*100%"))
        + b.arg(tr("采样点设置推荐："),
                tr("波特率大于800K时设置为75%，大于500K时设置为80%，小于等于500K时设置为87.5%"))
        + b.arg(tr("波特率选择说明："), tr("最好选择误差值为0的波特率参数，或者误差尽量小的参数"))
        + b.arg(tr("SJW选择说明："), tr("若CAN系统时钟误差较大，可以适当调大SJW值"))
        + QStringLiteral("</div>"));

    // The clock and the search bounds follow the model. CAN FD prescalers
    // and segments are stored in 8 bits, so no bound goes past 255. A model
    // no rule knows keeps the classic bounds 16/8/1024 and the form's clock.
    const QString &model = device.ModelName;
    const auto apply = [this](const char *clock, int sjwMax, int brpMax, int bs1Max, int bs2Max) {
        if (clock)
            ui->lineEditAPBClk->setText(QLatin1String(clock));
        ui->spinBoxSJW->setRange(1, sjwMax);
        BRPMax = brpMax;
        BS1Max = bs1Max;
        BS2Max = bs2Max;
    };
    if (CanTiming::isSlowClassicModel(model))
        apply("42", 4, 1024, 16, 8);
    else if (model.contains(QLatin1String("KQV0301")))
        apply("100", 4, 1024, 16, 8);
    else if (CanTiming::isFastCANFDModel(model))
        apply("160", 128, 255, dataPhase ? 40 : 96, dataPhase ? 8 : 32);
    else if (device.CANFDSupport)
        apply("40", dataPhase ? 16 : 128, 255, dataPhase ? 32 : 255, dataPhase ? 16 : 128);
    else
        apply(nullptr, 4, 1024, 16, 8);
    ui->lineEditAPBClk->setEnabled(false);

    stepTimer.setInterval(0);
    connect(&stepTimer, &QTimer::timeout, this, &BaudrateDialog::searchStep);
}

BaudrateDialog::~BaudrateDialog()
{
    cancelSearch();
    delete ui;
}

void BaudrateDialog::cancelSearch()
{
    stepTimer.stop();
    search.reset();
    pending.clear();
    pendingPos = 0;
}

void BaudrateDialog::done(int result)
{
    cancelSearch();
    QDialog::done(result);
}

void BaudrateDialog::on_calculateBaudRatePushButton_clicked()
{
    cancelSearch();

    CanTiming::SearchParams p;
    p.wantedKbps = ui->lineEditBaudRate->text().toFloat();
    p.clockMHz = ui->lineEditAPBClk->text().toFloat();
    QString tolerance = ui->errorComboBox->currentText();
    tolerance.remove(QLatin1Char('%')).remove(QStringLiteral("<="));
    p.tolerance = tolerance.toFloat() / 100.0f;
    p.minSamplePoint = 40 + 10 * ui->samplePointComboBox->currentIndex();
    p.sjw = ui->spinBoxSJW->value();
    p.bs1Min = BS1Min;
    p.bs1Max = BS1Max;
    p.bs2Min = BS2Min;
    p.bs2Max = BS2Max;
    p.brpMin = BRPMin;
    p.brpMax = BRPMax;

    QTableWidget *table = ui->baudRateTableWidget;
    table->verticalHeader()->hide();
    table->verticalHeader()->setMinimumSectionSize(20);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setRowCount(0);

    search = std::make_unique<CanTiming::Search>(p);
    sinceFlush.start();
    stepTimer.start();
}

void BaudrateDialog::searchStep()
{
    if (!search)
        return;
    QElapsedTimer slice;
    slice.start();
    bool finished = search->isDone();
    while (!finished && slice.elapsed() < kSliceMs)
        finished = search->run(kChunk, pending);
    if (finished || sinceFlush.elapsed() >= kFlushMs) {
        flushRows(kMaxRowsPerFlush);
        sinceFlush.restart();
    }
    if (finished && pendingPos >= pending.size())
        cancelSearch();
}

void BaudrateDialog::flushRows(std::size_t maxRows)
{
    const std::size_t count = std::min(maxRows, pending.size() - pendingPos);
    if (count == 0)
        return;
    QTableWidget *table = ui->baudRateTableWidget;
    const int first = table->rowCount();
    table->setRowCount(first + int(count));
    for (std::size_t i = 0; i < count; ++i) {
        const CanTiming::Candidate &c = pending[pendingPos + i];
        const int row = first + int(i);
        const QString cells[7] = {
            QStringLiteral("CAN_SJW_%1tq").arg(c.sjw),
            QStringLiteral("CAN_BS1_%1tq").arg(c.bs1),
            QStringLiteral("CAN_BS2_%1tq").arg(c.bs2),
            QString::number(c.brp),
            QString::asprintf("%.2f%%", double(c.samplePoint)),
            QString::asprintf("%.3f", double(c.rateKbps)),
            QString::asprintf("%.2f%%", double(c.errorPercent)),
        };
        for (int col = 0; col < 7; ++col)
            table->setItem(row, col, new QTableWidgetItem(cells[col]));
    }
    pendingPos += count;
    if (pendingPos == pending.size()) {
        pending.clear();
        pendingPos = 0;
    }
}

void BaudrateDialog::on_pushButtonConfirm_clicked()
{
    cancelSearch();
    QTableWidget *table = ui->baudRateTableWidget;
    const int row = table->currentRow();
    if (row < 0) {
        reject();
        return;
    }
    BS1 = tqValue(table->item(row, 1));
    BS2 = tqValue(table->item(row, 2));
    SJW = tqValue(table->item(row, 0));
    BRP = table->item(row, 3) ? table->item(row, 3)->text().toInt() : 0;
    qCDebug(logWindow) << "CAN timing chosen: BS1" << BS1 << "BS2" << BS2 << "SJW" << SJW << "BRP" << BRP;
    accept();
}

void BaudrateDialog::on_pushButtonCancel_clicked()
{
    reject();
}

void BaudrateDialog::on_baudRateTableWidget_itemDoubleClicked(QTableWidgetItem *)
{
    on_pushButtonConfirm_clicked();
}
