#include "bridgewindowlayout.h"

#include "fitcontents.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTableView>

namespace BridgeWindowLayout {

Buttons addButtons(QWidget *parent, QHBoxLayout *row, const ButtonTexts &texts)
{
    const auto button = [&](const char *name, const Text &text, const char *icon) {
        auto *b = new QPushButton(text.caption, parent);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(text.tip);
        b->setIcon(QIcon(QLatin1String(icon)));
        row->addWidget(b);
        return b;
    };
    Buttons b;
    b.convert = button("pushButtonConvertOnline", texts.convert, ":/image/start.png");
    b.write = button("pushButtonWrite", texts.write, ":/image/import.png");
    b.read = button("pushButtonReadFromChip", texts.read, ":/image/export.png");
    b.add = button("pushButtonAddNew", texts.add, ":/image/new.png");
    b.clear = button("pushButtonClear", texts.clear, ":/image/clear2.png");
    b.open = button("pushButtonOpenFile", texts.open, ":/image/open_file2.png");
    b.save = button("pushButtonSaveFile", texts.save, ":/image/save_file2.png");
    return b;
}

void fitRuleColumns(QTableView *table, const QVector<SendListModel::Column> &columns, const QList<int> &typed)
{
    QHeaderView *header = table->horizontalHeader();
    for (int c = 0; c < columns.size(); ++c) {
        header->resizeSection(c, header->minimumSectionSize());
        if (!columns.at(c).entries.isEmpty())
            FitContents::fitColumnTexts(table, c, columns.at(c).entries);
    }
    for (int c : typed)
        FitContents::fitColumnToItems(table, c);
    FitContents::fitHeaderTitles(header);
}

} // namespace BridgeWindowLayout
