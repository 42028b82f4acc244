// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panel.h"

#include <QPainter>
#include <qdrawutil.h>

Panel::Panel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setContentsMargins(2, 2, 2, 2);
}

void Panel::paintEvent(QPaintEvent *)
{
    // A panel of its own colour on a page that a style may draw lighter.
    QPainter painter(this);
    const QRect outer = rect();
    painter.fillRect(outer, palette().color(QPalette::Button));
    qDrawShadePanel(&painter, outer, palette(), true, 1);
    qDrawShadePanel(&painter, outer.adjusted(1, 1, -1, -1), palette(), false, 1);
}
