#ifndef BAUDRATEDIALOG_H
#define BAUDRATEDIALOG_H

#include "cantiming.h"
#include "devstate.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <vector>

class QTableWidgetItem;

namespace Ui {
class BaudrateDialog;
}

// Bit-timing calculator: lists every BRP/BS1/BS2 combination, at the chosen
// SJW, whose bit rate lies within the chosen tolerance of the wanted rate
// and whose sample point reaches the chosen minimum, for the clock of the
// device's model. The user confirms one row; the caller reads BRP, BS1, BS2
// and SJW after exec() returned Accepted.
//
// The search runs in slices from the event loop, so the dialog stays
// responsive; rows are added in batches at most every 50 ms. A new search,
// confirming, cancelling or closing the dialog ends a running search.
class BaudrateDialog : public QDialog
{
    Q_OBJECT

public:
    BaudrateDialog(DEV_STATE device, bool dataPhase, QWidget *parent = nullptr);
    ~BaudrateDialog() override;

    // Search bounds, inclusive. A caller may overwrite them before running
    // the dialog.
    int BS1Min = 1, BS1Max = 16;
    int BS2Min = 1, BS2Max = 8;
    int BRPMin = 1, BRPMax = 1024;

    // The confirmed row; meaningful only after Accepted.
    int BS1 = 0, BS2 = 0, BRP = 0, SJW = 0;

    bool isSearching() const { return search != nullptr; }
    // Ends a running search; the rows found so far stay.
    void cancelSearch();

    void done(int result) override;

public slots:
    void on_calculateBaudRatePushButton_clicked();
    void on_pushButtonConfirm_clicked();
    void on_pushButtonCancel_clicked();
    void on_baudRateTableWidget_itemDoubleClicked(QTableWidgetItem *item);

private slots:
    void searchStep();

private:
    // Appends up to maxRows pending candidates to the table.
    void flushRows(std::size_t maxRows);

    Ui::BaudrateDialog *ui;
    DEV_STATE device;
    bool dataPhase;
    std::unique_ptr<CanTiming::Search> search;
    std::vector<CanTiming::Candidate> pending;
    std::size_t pendingPos = 0;
    QTimer stepTimer;
    QElapsedTimer sinceFlush;
};

#endif // BAUDRATEDIALOG_H
