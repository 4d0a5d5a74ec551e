#ifndef FORMSIGCHANGEUSERDATA_H
#define FORMSIGCHANGEUSERDATA_H

#include "sigchangeform.h"

#include <QVector>

class QPushButton;
class QTextEdit;

// User sequence: comma-separated values sent in turn, cycling. Every edit of
// the text parses it again with the limits of that moment (SigGen::
// parseSequence); a later change of the limits does not. The sequence can
// be exported to and imported from ".csv" (one entry per line) and ".txt"
// files (the text as it is).
class FormSigChangeUserData : public SigChangeForm
{
    Q_OBJECT

public:
    FormSigChangeUserData(double min, double max, QWidget *parent = nullptr);

    int changeType() const override { return SigGen::UserData; }

    QVector<double> valueList;

public slots:
    void on_textEditValueList_textChanged();
    void on_pushButtonImport_clicked();
    void on_pushButtonExport_clicked();

protected:
    void fillParameters(SigGen::Params &p) const override;

private:
    QTextEdit *textEditValueList;
};

#endif // FORMSIGCHANGEUSERDATA_H
