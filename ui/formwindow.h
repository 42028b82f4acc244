// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window of the main window's own that stands beside it (the live search,
// the discs out): made at its first opening, found again through a property
// of the main window, and gone with it.

#include <QObject>
#include <QVariant>

template <class W, class Arg>
W *formWindow(QObject *form, const char *property, Arg made)
{
    if (auto *window = form->property(property).template value<W *>())
        return window;
    auto *window = new W(made);
    form->setProperty(property, QVariant::fromValue(window));
    QObject::connect(form, &QObject::destroyed, window, [window] { delete window; });
    return window;
}
