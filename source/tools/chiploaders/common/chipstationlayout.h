#ifndef CHIPSTATIONLAYOUT_H
#define CHIPSTATIONLAYOUT_H

// The layout every chip programming station shares, top to bottom:
//
// - in one splitter, the forms (one row per channel, scrolling up and down
//   only: every row shows to its last box) over the test-file list with its
//   clear and add buttons;
// - the write settings group: the family's rows of files and settings
//   (addWriteRow, addFile), then the batch row (addBatchRow: burn log, the
//   family's own settings, speed, remaining and total passes, interval,
//   "Program All"), then the notes of a refused log file and of a stored
//   setting out of range;
// - for a station that reads chips back, the read settings group
//   (addReadGroup), which the family fills.
//
// The widgets keep the object names the stations' slots and checks know
// ("lineEditPrgLog", "spinBoxPrgCnt", "pushButtonStartAll", ...). A station
// builds its layout in its constructor, hands it to
// ChipStation::bindStation, and, once every row is in, calls wrapRows so
// that the rows wrap in a narrow window. GUI thread only.

#include <QCoreApplication>
#include <QList>
#include <QString>

class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QSplitter;
class QVBoxLayout;
class QWidget;

class ChipStationLayout
{
    Q_DECLARE_TR_FUNCTIONS(ChipStationLayout)

public:
    explicit ChipStationLayout(QDialog *station);

    // A new row at the end of the write group's rows.
    QHBoxLayout *addWriteRow();
    // A file of the family on `row`: its label, its name ("lineEdit...",
    // at least `minWidth` wide) and the button that picks it ("选择文件").
    QLineEdit *addFile(QHBoxLayout *row, const QString &label, const char *editName, int minWidth,
                       const char *buttonName, QPushButton **button);
    // The burn log on `row`: its label, its name and the button that picks it.
    void addLog(QHBoxLayout *row);
    // The batch row: the burn log (unless the family placed it with
    // addLog), the family's own settings (labels and boxes), the speed, the
    // passes, the interval and "Program All".
    QHBoxLayout *addBatchRow(const QList<QWidget *> &own = {});
    // The read settings group under the write group; the family fills its grid.
    QGridLayout *addReadGroup();
    // The write rows wrap onto further lines in a narrow window.
    void wrapRows();

    // The family's widgets, named as the stations' slots and checks know them.
    static QSpinBox *hexBox(QWidget *parent, const char *name, int lo, int hi, int value);
    static QPushButton *button(QWidget *parent, const QString &text, const char *name);
    static QLineEdit *edit(QWidget *parent, const char *name, int minWidth, const QString &placeholder = QString());
    static QLabel *label(QWidget *parent, const QString &text, const char *name = nullptr);

    QSplitter *splitter = nullptr;
    QWidget *rowsArea = nullptr; // the forms' scrolling area
    QVBoxLayout *formColumn = nullptr; // the forms, one under the other
    QListWidget *testList = nullptr;
    QPushButton *clearTests = nullptr;
    QPushButton *addTest = nullptr;
    QGroupBox *writeBox = nullptr;
    QGroupBox *readBox = nullptr;
    // The batch row's widgets (made with the layout, placed by addBatchRow).
    QLineEdit *log = nullptr;
    QPushButton *logButton = nullptr;
    QComboBox *speed = nullptr;
    QLabel *speedUnit = nullptr;
    QSpinBox *remain = nullptr;
    QSpinBox *count = nullptr;
    QSpinBox *interval = nullptr;
    QPushButton *startAll = nullptr;
    // Under the rows: a refused or failed log file, a stored setting out of range.
    QLabel *logProblem = nullptr;
    QLabel *settingsProblem = nullptr;

private:
    QDialog *m_station;
    QGridLayout *m_grid = nullptr;
    QVBoxLayout *m_writeRows = nullptr;
    QList<QHBoxLayout *> m_rows;
    bool m_logPlaced = false;
};

#endif // CHIPSTATIONLAYOUT_H
