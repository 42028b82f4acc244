#pragma once
// A panel of the "Administracja" tab: a one-pixel lowered outer bevel with a
// one-pixel raised bevel inside it, in the desktop's button colours.

#include <QFrame>

class Panel : public QFrame {
public:
    explicit Panel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
