// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window of the main window's own that stands beside it (the live search,
// the discs out): made at its first opening, found again through a property
// of the main window, and gone with it.

#include <QObject>
#include <QVariant>

template <class W, class Form>
W *formWindow(Form *form, const char *property)
{
    if (auto *window = form->property(property).template value<W *>())
        return window;
    auto *window = new W(form);
    form->setProperty(property, QVariant::fromValue(window));
    QObject::connect(form, &QObject::destroyed, window, [window] { delete window; });
    return window;
}
