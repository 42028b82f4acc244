// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small window that tells which catalogued disc was just put in the
// drive ("W napędzie: <label>"): the best matches with category, name,
// confidence and whereabouts, and what to do with the disc: "Pokaż" goes to
// the entry in the main window, "Skanuj ponownie" opens the entry's modify
// with the disc as the folder to scan, "Dodaj" a new entry of a chosen
// category with the disc as the folder and its label as the name. It goes
// when the disc is unmounted. It never takes the focus from what the user
// is doing. It can be turned off (here and on the "Administracja" tab); the
// choice is kept in the user's settings.

#include "catalogue/discmatch.h"
#include "contents/mountwatcher.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class CatalogueView;

class DriveNotice : public QWidget {
    Q_OBJECT
public:
    // A notice beside the main window; the switch that turns it on and off
    // goes on the tab given ("Administracja").
    DriveNotice(CatalogueView &view, QWidget *switchTab);

    // Announces every disc the watcher reports while notices are on, and
    // goes when the disc it tells of is unmounted.
    void watch(MountWatcher *watcher);

    // Whether notices are shown; remembered in the user's settings.
    static bool noticesOn();
    static void setNoticesOn(bool on);

    // Tells what the disc mounted at the folder is and shows the window.
    void announce(const QString &folder, const QString &label);

    QLabel *title;
    QTreeWidget *matches; // category, name, confidence, whereabouts
    QPushButton *pokaz, *skanuj, *dodaj;
    QMenu *kategorie;       // "Dodaj": which category
    QCheckBox *wylacz;      // "Nie pokazuj więcej"
    QCheckBox *przelacznik; // on the "Administracja" tab

    const QList<DiscMatch> &found() const { return m_found; }
    QString folder() const { return m_folder; }

    void pokazClick();
    void skanujClick();
    void dodajClick(Kategoria k);

private:
    // The row of the chosen match in its grid; -1 when it is no longer there.
    QString whereabouts(const DiscMatch &m) const; // with the loan's date for a lent disc
    int row(const DiscMatch &m) const;
    const DiscMatch *chosen() const;
    void sync();
    void identify(); // the matches of the disc's listing, in the catalogue as it is

    Katalog &katalog() const;
    CatalogueView &m_view;
    QList<DiscMatch> m_found;
    DiscListing m_listing;
    QString m_folder, m_label;
    QByteArray m_mount; // the mount's number in the table; empty when announced otherwise
};
