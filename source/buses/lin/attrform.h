#ifndef ATTRFORM_H
#define ATTRFORM_H

#include "ldfdecoder.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The tab of one node-attribute block in the LDF frame dialog: the node's
// configurable frames as checkable group boxes, and "单次执行", which hands
// the checked frames to the dialog.
class AttrForm : public QWidget
{
    Q_OBJECT

public:
    AttrForm(const LDFDecoder::LIN_NODE &nodes, QWidget *parent = nullptr);

    void setAttrFrames(int index, QList<LDFDecoder::LIN_FRAME> frames);
    QHBoxLayout *groupBoxLayout() const { return horizontalLayoutGroupBox; }

signals:
    void exeAttr(int index, QList<LDFDecoder::LIN_FRAME> LINAttrFrameList);

private slots:
    void on_pushButtonExe_clicked();

private:
    LDFDecoder::LIN_NODE Nodes;
    QList<LDFDecoder::LIN_FRAME> AttrFrameList;
    int AttrIndex = 0;
    QHBoxLayout *horizontalLayoutGroupBox = nullptr;
    QPushButton *pushButtonExe = nullptr;
};

#endif // ATTRFORM_H
