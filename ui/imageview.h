// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tab's picture: stretched to the whole control, whatever its proportions.
// A file is decoded by its content, so BMP data copied under a ".jpg" name
// still shows; a file that cannot be decoded leaves the control empty.

#include "model/picturedisplay.h"

#include <QImage>
#include <QWidget>

class ImageView : public QWidget, public PictureDisplay {
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    void showPicture(const QString &path) override;

    const QImage &picture() const { return m_picture; }
    QString picturePath() const { return m_path; } // the file shown; empty when none

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QString m_path;
};
