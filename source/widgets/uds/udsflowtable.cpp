#include "udsflowtable.h"

#include "clickedlabel.h"
#include "udsflowworker.h"
#include "udssteptext.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTableWidget>

namespace {

QString stateStyle(UdsFlowTable::State state)
{
    static const int colours[4][3] = {{160, 160, 160}, {0, 200, 0}, {200, 0, 0}, {30, 144, 255}};
    const int *c = colours[state];
    return QStringLiteral("background-color:rgb(%1,%2,%3);").arg(c[0]).arg(c[1]).arg(c[2]);
}

} // namespace

void UdsFlowTable::initHeader(QTableWidget *table)
{
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("描述"), tr("参数"), tr("状态")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void UdsFlowTable::addStep(QTableWidget *table, const UDS_BOOT_PARA &para)
{
    const int row = table->rowCount();
    table->insertRow(row);
    const QString texts[3] = {para.UDSData.Name,
                              para.Problem.isEmpty() ? UdsStepText::parameterText(para, true) : para.Problem,
                              tr("等待执行")};
    const QString style = stateStyle(Waiting);
    for (int c = 0; c < 3; ++c) {
        auto *cell = new ClickedLabel;
        cell->setText(texts[c]);
        cell->setStyleSheet(style);
        table->setCellWidget(row, c, cell);
    }
}

void UdsFlowTable::setRowState(QTableWidget *table, int row, State state)
{
    const QString style = stateStyle(state);
    for (int c = 0; c < 3; ++c) {
        if (QWidget *cell = table->cellWidget(row, c))
            cell->setStyleSheet(style);
    }
}

void UdsFlowTable::showStepText(QTableWidget *table, int row, const QString &text)
{
    if (row < 0 || row >= table->rowCount())
        return;
    if (auto *status = qobject_cast<QLabel *>(table->cellWidget(row, 2)))
        status->setText(text);
    table->setCurrentCell(row, 0);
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
    auto cellText = [&](int c) {
        auto *label = haveRow ? qobject_cast<QLabel *>(table->cellWidget(row, c)) : nullptr;
        return label ? label->text() : QString();
    };
    r.logText = QStringLiteral("[%1]{%2}{%3}{%4}").arg(run).arg(cellText(0), cellText(1), text);
    if (haveRow) {
        setRowState(table, row, status == 1 ? Done : status == 2 ? Busy : Failed);
        showStepText(table, row, text);
    }
    return r;
}

void UdsFlowTable::prepareRun(QTableWidget *table, const QList<UDS_BOOT_PARA> &steps, UdsFlowWorker *worker)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int c = 0; c < 3; ++c) {
            auto *cell = qobject_cast<ClickedLabel *>(table->cellWidget(row, c));
            if (cell && row < steps.size() && steps.at(row).ServiceID == UdsStep::Pause)
                QObject::connect(cell, &ClickedLabel::clicked, worker, &UdsFlowWorker::on_PauseClicked,
                                 Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
        }
        setRowState(table, row, Waiting);
        if (auto *status = qobject_cast<QLabel *>(table->cellWidget(row, 2)))
            status->setText(tr("等待执行"));
    }
}
