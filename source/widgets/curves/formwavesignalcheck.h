#ifndef FORMWAVESIGNALCHECK_H
#define FORMWAVESIGNALCHECK_H

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;

// A legend row: a check box, a short green line drawn through the middle
// of a small frame, and the signal's name.
class FormWaveSignalCheck : public QWidget
{
    Q_OBJECT

public:
    explicit FormWaveSignalCheck(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QCheckBox *checkBox() const { return m_check; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCheckBox *m_check;
    QFrame *m_frame;
    QFrame *m_line;
    QLabel *m_label;
};

#endif // FORMWAVESIGNALCHECK_H
