#include "attrform.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

AttrForm::AttrForm(const LDFDecoder::LIN_NODE &nodes, QWidget *parent)
    : QWidget(parent)
    , Nodes(nodes)
{
    setObjectName(QStringLiteral("AttrForm"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1077, 650);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, grid->contentsMargins().bottom());
    auto *vertical = new QVBoxLayout;
    grid->addLayout(vertical, 0, 0);
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *inner = new QGridLayout(contents);
    horizontalLayoutGroupBox = new QHBoxLayout;
    horizontalLayoutGroupBox->setObjectName(QStringLiteral("horizontalLayoutGroupBox"));
    inner->addLayout(horizontalLayoutGroupBox, 0, 0);
    inner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    scrollArea->setWidget(contents);
    vertical->addWidget(scrollArea);
    auto *buttons = new QHBoxLayout;
    pushButtonExe = new QPushButton(tr("单次执行"), this);
    pushButtonExe->setObjectName(QStringLiteral("pushButtonExe"));
    buttons->addWidget(pushButtonExe);
    buttons->addStretch();
    vertical->addLayout(buttons);
    QMetaObject::connectSlotsByName(this);
}

void AttrForm::setAttrFrames(int index, QList<LDFDecoder::LIN_FRAME> frames)
{
    AttrIndex = index;
    AttrFrameList = std::move(frames);
}

void AttrForm::on_pushButtonExe_clicked()
{
    QList<LDFDecoder::LIN_FRAME> checked;
    for (const auto &f : qAsConst(AttrFrameList))
        if (f.GroupBox && f.GroupBox->isChecked())
            checked << f;
    emit exeAttr(AttrIndex, checked);
}
