#ifndef SCANDEVRANGEDIALOG_H
#define SCANDEVRANGEDIALOG_H

// The range of node addresses a node boot loader scans, and the time each
// node is given to answer. The two spin boxes keep start <= end. The caller
// reads the members after exec() returned Accepted.

#include <QDialog>

#include <memory>

namespace Ui {
class ScanDevRangeDialog;
}

class ScanDevRangeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ScanDevRangeDialog(QWidget *parent = nullptr);
    ~ScanDevRangeDialog() override;

    int startAddr = 1;
    int endAddr = 255;
    int timeOut = 100;

private slots:
    void on_spinBoxStartAddr_valueChanged(int value);
    void on_spinBoxEndAddr_valueChanged(int value);
    void on_pushButtonConfirm_clicked();
    void on_pushButtonCancel_clicked();

private:
    std::unique_ptr<Ui::ScanDevRangeDialog> ui;
};

#endif // SCANDEVRANGEDIALOG_H
