// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel of the "Administracja" tab: filled with the button-face colour, a
// one-pixel lowered outer bevel with a one-pixel raised bevel inside it.

#include <QFrame>

class Panel : public QFrame {
public:
    explicit Panel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
