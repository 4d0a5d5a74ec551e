#include "udsflowtable.h"

#include "fitcontents.h"
#include "udsflowworker.h"
#include "udssteptext.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QBrush>
#include <QColor>
#include <QTableWidget>

namespace {

QColor stateColour(UdsFlowTable::State state)
{
    static const int colours[4][3] = {{160, 160, 160}, {0, 200, 0}, {200, 0, 0}, {30, 144, 255}};
    const int *c = colours[state];
    return QColor(c[0], c[1], c[2]);
}

QString itemText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

void UdsFlowTable::initHeader(QTableWidget *table)
{
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("描述"), tr("参数"), tr("状态")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    fitColumns(table);
}

void UdsFlowTable::fitColumns(QTableWidget *table)
{
    const char *const fitted = "udsFlowColumnsFitted";
    if (table->columnCount() == 0 || table->property(fitted).toBool())
        return;
    table->setProperty(fitted, true);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c + 1 < table->columnCount(); ++c)
        FitContents::fitColumnToItems(table, c);
    FitContents::fitHeaderTitles(table->horizontalHeader());
}

void UdsFlowTable::addStep(QTableWidget *table, const UDS_BOOT_PARA &para)
{
    const int row = table->rowCount();
    table->insertRow(row);
    const QString texts[3] = {UdsStepText::shownName(para.UDSData.Name),
                              para.Problem.isEmpty() ? UdsStepText::parameterText(para, true) : para.Problem,
                              tr("等待执行")};
    const QBrush colour(stateColour(Waiting));
    for (int c = 0; c < 3; ++c) {
        auto *cell = new QTableWidgetItem(texts[c]);
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        cell->setBackground(colour);
        // A text longer than its column shows whole on hover.
        cell->setToolTip(texts[c]);
        table->setItem(row, c, cell);
    }
}

UdsFlowTable::State UdsFlowTable::rowState(const QTableWidget *table, int row)
{
    const QTableWidgetItem *item = table->item(row, 0);
    const QColor colour = item ? item->background().color() : QColor();
    for (State s : {Waiting, Done, Failed, Busy})
        if (colour == stateColour(s))
            return s;
    return Waiting;
}

void UdsFlowTable::setRowState(QTableWidget *table, int row, State state)
{
    const QBrush colour(stateColour(state));
    for (int c = 0; c < 3; ++c) {
        if (QTableWidgetItem *cell = table->item(row, c))
            cell->setBackground(colour);
    }
}

void UdsFlowTable::showStepText(QTableWidget *table, int row, const QString &text)
{
    if (row < 0 || row >= table->rowCount())
        return;
    if (QTableWidgetItem *status = table->item(row, 2)) {
        status->setText(text);
        status->setToolTip(text);
    }
    // The current step without a selection over its state colour.
    table->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
    table->scrollTo(table->model()->index(row, 0));
}

void UdsFlowTable::writeRunLog(QFile *file, int level, const QString &text)
{
    if (!file)
        return;
    static const char *const tags[] = {"[DEBUG]", "[WARN]", "[ERROR]", "[FATAL]", "[INFO]"};
    const QString tag = QLatin1String(level >= 0 && level <= 4 ? tags[level] : "[UNKNOWN]");
    const QString line = QStringLiteral("%1 %2 %3\n")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), tag,
                                  text);
    file->write(line.toUtf8());
    file->flush();
}

UdsFlowTable::Report UdsFlowTable::applyReport(QTableWidget *table, int run, int row, char status, const QString &text)
{
    Report r;
    switch (status) {
    case 1:
        r.kind = Report::Step;
        break;
    case 2:
        r.kind = Report::Step;
        break;
    case 0:
        r.kind = Report::StepFailed;
        break;
    case 5:
        r.kind = Report::FlowEnded;
        return r;
    default:
        return r;
    }
    const bool haveRow = row >= 0 && row < table->rowCount();
    auto cellText = [&](int c) { return haveRow ? itemText(table, row, c) : QString(); };
    r.logText = QStringLiteral("[%1]{%2}{%3}{%4}").arg(run).arg(cellText(0), cellText(1), text);
    if (haveRow) {
        setRowState(table, row, status == 1 ? Done : status == 2 ? Busy : Failed);
        showStepText(table, row, text);
    }
    return r;
}

void UdsFlowTable::prepareRun(QTableWidget *table, const QList<UDS_BOOT_PARA> &steps, UdsFlowWorker *worker)
{
    // A click on a pause step's row releases the pause (once per run's
    // connection: the one of an earlier run goes first).
    QList<int> pauses;
    for (int row = 0; row < steps.size(); ++row)
        if (UdsStep::kindOf(steps.at(row)) == UdsStep::Pause)
            pauses << row;
    if (worker) {
        QObject::disconnect(table, &QTableWidget::cellClicked, worker, nullptr);
        if (!pauses.isEmpty())
            QObject::connect(
                table, &QTableWidget::cellClicked, worker,
                [worker, pauses](int row, int) {
                    if (pauses.contains(row))
                        worker->on_PauseClicked();
                },
                Qt::DirectConnection);
    }
    for (int row = 0; row < table->rowCount(); ++row) {
        setRowState(table, row, Waiting);
        if (QTableWidgetItem *status = table->item(row, 2)) {
            status->setText(tr("等待执行"));
            status->setToolTip(status->text());
        }
    }
}
