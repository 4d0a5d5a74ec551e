#ifndef DIALOGSHOWIMAGE_H
#define DIALOGSHOWIMAGE_H

#include <QDialog>
#include <QPixmap>
#include <QString>

#include <memory>

namespace Ui {
class DialogShowImage;
}

// Shows one picture at a quarter of its pixel size, sharp on
// high-resolution screens. Callers set their own window title.
class DialogShowImage : public QDialog
{
    Q_OBJECT

public:
    explicit DialogShowImage(QString path, QWidget *parent = nullptr);
    ~DialogShowImage() override;

    // The picture at `path` scaled for a screen of device pixel ratio
    // `ratio`: ratio x a quarter of its pixel size (cut to whole pixels),
    // aspect ratio kept, tagged with `ratio` so that it covers a quarter of
    // the picture's size in logical pixels. Null when the file cannot be
    // loaded.
    static QPixmap quarterSizePixmap(const QString &path, int ratio);

private:
    std::unique_ptr<Ui::DialogShowImage> ui;
};

#endif // DIALOGSHOWIMAGE_H
