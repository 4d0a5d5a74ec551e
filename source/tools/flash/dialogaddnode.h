#ifndef DIALOGADDNODE_H
#define DIALOGADDNODE_H

// The node the user adds to a node boot loader's table by hand: its node
// address (0x01..0x7E) and whether its boot loader (0x55) or its
// application (0xAA) runs. The caller reads the members after exec()
// returned Accepted.

#include <QDialog>

#include <memory>

namespace Ui {
class DialogAddNode;
}

class DialogAddNode : public QDialog
{
    Q_OBJECT

public:
    explicit DialogAddNode(QWidget *parent = nullptr);
    ~DialogAddNode() override;

    int nodeAddr = 1;
    int nodeType = 0xAA; // set when OK is pressed

private slots:
    void on_pushButtonOK_clicked();
    void on_pushButtonCancel_clicked();

private:
    std::unique_ptr<Ui::DialogAddNode> ui;
};

#endif // DIALOGADDNODE_H
