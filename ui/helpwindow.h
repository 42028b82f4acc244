// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The short help F1 opens over the main window, in Polish: the keys of each
// tab, how Enter works in the dialogs, what a film import list looks like
// and where the catalogue's files are kept. Its size can be changed; it
// stays open beside the window until closed (Escape closes it).

#include <QDialog>

class QTextBrowser;

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // folder: the catalogue folder the help names as the files' place.
    HelpWindow(QWidget *parent, const QString &folder);

    QTextBrowser *text;

    // The help's text (HTML), for the catalogue folder given.
    static QString content(const QString &folder);
};
