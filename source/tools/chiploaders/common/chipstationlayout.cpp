#include "chipstationlayout.h"

#include "flowlayout.h"
#include "rowscrollarea.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QLabel *problemLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(QStringLiteral("color: #c00000;"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

QSpinBox *countBox(QWidget *parent, const char *name, int lo, int hi, int value)
{
    auto *b = new QSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setRange(lo, hi);
    b->setValue(value);
    return b;
}

} // namespace

ChipStationLayout::ChipStationLayout(QDialog *station)
    : m_station(station)
{
    m_grid = new QGridLayout(station);
    m_grid->setObjectName(QStringLiteral("gridLayout_6"));

    splitter = new QSplitter(Qt::Vertical, station);
    splitter->setObjectName(QStringLiteral("splitter"));
    auto *formsBox = new QGroupBox(tr("烧写设备列表"), splitter);
    formsBox->setObjectName(QStringLiteral("groupBox"));
    formsBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *formsOuter = new QVBoxLayout(formsBox);
    auto *scroll = new RowScrollArea(formsBox);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    rowsArea = scroll;
    auto *rows = new QWidget(scroll);
    rows->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *rowsLayout = new QVBoxLayout(rows);
    formColumn = new QVBoxLayout;
    formColumn->setObjectName(QStringLiteral("verticalLayout"));
    rowsLayout->addLayout(formColumn);
    rowsLayout->addStretch(1);
    scroll->setWidget(rows);
    formsOuter->addWidget(scroll);

    auto *testBox = new QGroupBox(tr("测试文件列表"), splitter);
    testBox->setObjectName(QStringLiteral("groupBox_2"));
    auto *testLayout = new QVBoxLayout(testBox);
    testList = new QListWidget(testBox);
    testList->setObjectName(QStringLiteral("listWidgetTestFiles"));
    testLayout->addWidget(testList);
    auto *testRow = new QHBoxLayout;
    clearTests = button(testBox, tr("清空列表"), "pushButtonClear");
    addTest = button(testBox, tr("添加文件"), "pushButtonAddFile");
    testRow->addWidget(clearTests);
    testRow->addWidget(addTest);
    testRow->addStretch(1);
    testLayout->addLayout(testRow);
    splitter->setSizes({260, 40});
    m_grid->addWidget(splitter, 0, 0);

    writeBox = new QGroupBox(tr("写数据设置"), station);
    writeBox->setObjectName(QStringLiteral("groupBox_3"));
    m_writeRows = new QVBoxLayout(writeBox);
    logProblem = problemLabel(writeBox, "labelLogProblem");
    settingsProblem = problemLabel(writeBox, "labelSettingsProblem");
    m_writeRows->addWidget(logProblem);
    m_writeRows->addWidget(settingsProblem);
    m_grid->addWidget(writeBox, 1, 0);

    log = edit(writeBox, "lineEditPrgLog", 225);
    logButton = button(writeBox, tr("选择文件"), "pushButtonSelectLogFile");
    speed = new QComboBox(writeBox);
    speed->setObjectName(QStringLiteral("comboBoxFastSpeed"));
    speed->setMinimumWidth(69);
    speedUnit = label(writeBox, QStringLiteral("Kbps"), "label_8");
    remain = countBox(writeBox, "spinBoxPrgCntRemain", 0, 10000, 1);
    remain->setReadOnly(true);
    remain->setButtonSymbols(QSpinBox::NoButtons);
    count = countBox(writeBox, "spinBoxPrgCnt", 1, 10000, 1);
    interval = countBox(writeBox, "spinBoxTimeInterval", 20, 1000, 100);
    startAll = button(writeBox, tr("一键烧写"), "pushButtonStartAll");
}

QHBoxLayout *ChipStationLayout::addWriteRow()
{
    auto *row = new QHBoxLayout;
    // Above the notes, which stay last.
    m_writeRows->insertLayout(m_writeRows->count() - 2, row);
    m_rows << row;
    return row;
}

QLineEdit *ChipStationLayout::addFile(QHBoxLayout *row, const QString &text, const char *editName, int minWidth,
                                      const char *buttonName, QPushButton **chooser)
{
    QLineEdit *e = edit(writeBox, editName, minWidth);
    QPushButton *b = button(writeBox, tr("选择文件"), buttonName);
    row->addWidget(label(writeBox, text));
    row->addWidget(e);
    row->addWidget(b);
    if (chooser)
        *chooser = b;
    return e;
}

void ChipStationLayout::addLog(QHBoxLayout *row)
{
    row->addWidget(label(writeBox, tr("日志文件："), "label"));
    row->addWidget(log);
    row->addWidget(logButton);
    m_logPlaced = true;
}

QHBoxLayout *ChipStationLayout::addBatchRow(const QList<QWidget *> &own)
{
    QHBoxLayout *row = addWriteRow();
    if (!m_logPlaced)
        addLog(row);
    for (QWidget *w : own)
        row->addWidget(w);
    row->addWidget(label(writeBox, tr("速度："), "label_7"));
    row->addWidget(speed);
    row->addWidget(speedUnit);
    row->addWidget(label(writeBox, tr("剩余次数："), "label_5"));
    row->addWidget(remain);
    row->addWidget(label(writeBox, tr("烧写次数："), "label_6"));
    row->addWidget(count);
    row->addWidget(label(writeBox, tr("间隔时间(秒)："), "label_4"));
    row->addWidget(interval);
    row->addWidget(startAll);
    return row;
}

QGridLayout *ChipStationLayout::addReadGroup()
{
    readBox = new QGroupBox(tr("读数据设置"), m_station);
    readBox->setObjectName(QStringLiteral("groupBoxReadSetting"));
    auto *grid = new QGridLayout(readBox);
    grid->setSpacing(6);
    m_grid->addWidget(readBox, 2, 0);
    return grid;
}

void ChipStationLayout::wrapRows()
{
    for (QHBoxLayout *row : qAsConst(m_rows))
        FlowLayout::wrap(row);
    m_rows.clear();
}

QSpinBox *ChipStationLayout::hexBox(QWidget *parent, const char *name, int lo, int hi, int value)
{
    auto *b = new QSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setDisplayIntegerBase(16);
    b->setRange(lo, hi);
    b->setMinimumWidth(80); // "FFFF" and "10000" in full
    b->setValue(value);
    return b;
}

QPushButton *ChipStationLayout::button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit *ChipStationLayout::edit(QWidget *parent, const char *name, int minWidth, const QString &placeholder)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(minWidth);
    e->setPlaceholderText(placeholder);
    return e;
}

QLabel *ChipStationLayout::label(QWidget *parent, const QString &text, const char *name)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}
