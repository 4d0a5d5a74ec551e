#ifndef QLABELEX_H
#define QLABELEX_H

#include <QLabel>

// A label that reports a release of the left mouse button; other buttons
// are ignored.
class QLabelEx : public QLabel
{
    Q_OBJECT
public:
    QLabelEx();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

#endif // QLABELEX_H
