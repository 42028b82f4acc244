// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/imageview.h"

#include <QImageReader>
#include <QPainter>

ImageView::ImageView(QWidget *parent) : QWidget(parent) {}

void ImageView::showPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    // A file that cannot be decoded empties the control: the picture shown
    // before belongs to another entry.
    m_picture = reader.read();
    m_path = m_picture.isNull() ? QString() : path;
    update();
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
}
