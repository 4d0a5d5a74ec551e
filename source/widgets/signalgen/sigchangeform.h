#ifndef SIGCHANGEFORM_H
#define SIGCHANGEFORM_H

#include "siggen.h"

#include <QStringList>
#include <QWidget>

class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSpinBox;

// The parameter form of one change pattern: the two limits (doubleSpinBoxMax
// and doubleSpinBoxMin, both inside the constructor's range, the minimum
// box never above the maximum) and the pattern's parameters in spin boxes
// or a text editor with fixed object names. Every change of a stored
// parameter, by the user or by the program, ends with valueChanged();
// receivers re-read what they need.
//
// The form computes no values: a sender takes parameters(), a complete
// snapshot of the pattern (SigGen::Params), on every edit and hands it to
// its generator or thread; nothing outside the GUI thread reads a form.
// saveParams()/restoreParams() give the senders' stored form of the
// parameters ("<object name>=<value>" per spin box and text editor).
//
// The seven classes differ only in their rows and members; this base holds
// the limits and their coupling, the snapshot, the description and the
// stored parameters.
class SigChangeForm : public QWidget
{
    Q_OBJECT

public:
    // A form of change type 1 to 7 (SigGen::ChangeType), or null for any
    // other type. min <= max.
    static SigChangeForm *create(int changeType, double min, double max, QWidget *parent = nullptr);

    double maxValue = 0.0;
    double minValue = 0.0;

    virtual int changeType() const = 0;
    // The pattern with the current parameters.
    SigGen::Params parameters() const;
    // The pattern as a formula, with letters or with the current values.
    QString getDescription(bool withValues) const;

    // One "<object name>=<value>" entry per QDoubleSpinBox ('g', 12
    // significant digits), then per QSpinBox, then per QTextEdit (plain text,
    // carriage returns removed, line feeds as "|").
    QStringList saveParams() const;
    // Sets the named children from such entries (entries without "=" after
    // their first character, or naming no child, are skipped); the forms'
    // slots run and valueChanged() follows.
    void restoreParams(const QStringList &entries);

    QDoubleSpinBox *maxBox() const { return doubleSpinBoxMax; }
    QDoubleSpinBox *minBox() const { return doubleSpinBoxMin; }

signals:
    void valueChanged();

public slots:
    void on_doubleSpinBoxMax_valueChanged(double value);
    void on_doubleSpinBoxMin_valueChanged(double value);

protected:
    SigChangeForm(int labelMinWidth, QWidget *parent);

    // Pattern members into the snapshot (limits and type are filled in).
    virtual void fillParameters(SigGen::Params &params) const = 0;
    // The limits changed (the square form's levels follow them).
    virtual void limitsChanged() {}

    // Rows of the grid: a label and its editor in a horizontal layout.
    QHBoxLayout *addRow(int row, const QString &label, QWidget *editor);
    QDoubleSpinBox *addDoubleRow(int row, const QString &label, const char *objectName, double lo, double hi,
                                 int decimals, double value);
    QSpinBox *addIntRow(int row, const QString &label, const char *objectName, int lo, int hi, int value);
    void addLimitRows(int maxRow, const QString &maxLabel, int minRow, const QString &minLabel);
    // Connects the slots by name and sets the limit boxes to [min, max].
    void finishSetup(double min, double max);

    QGridLayout *gridLayout;
    QDoubleSpinBox *doubleSpinBoxMax = nullptr;
    QDoubleSpinBox *doubleSpinBoxMin = nullptr;

private:
    int m_labelMinWidth;
};

#endif // SIGCHANGEFORM_H
