#include "dialogshowimage.h"
#include "ui_dialogshowimage.h"

#include <QImage>

DialogShowImage::DialogShowImage(QString path, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogShowImage)
{
    ui->setupUi(this);
    ui->labelImage->setScaledContents(true);
    const QPixmap pixmap = quarterSizePixmap(path, devicePixelRatio());
    if (pixmap.isNull())
        ui->labelImage->clear();
    else
        ui->labelImage->setPixmap(pixmap);
}

DialogShowImage::~DialogShowImage() = default;

QPixmap DialogShowImage::quarterSizePixmap(const QString &path, int ratio)
{
    const QImage image(path);
    if (image.isNull())
        return QPixmap();
    ratio = qMax(ratio, 1);
    const int width = int(image.width() * ratio * 0.25);
    const int height = int(image.height() * ratio * 0.25);
    QPixmap pixmap = QPixmap::fromImage(image).scaled(width, height, Qt::KeepAspectRatio, Qt::FastTransformation);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
