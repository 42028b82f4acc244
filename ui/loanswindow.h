// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Wypożyczone": every disc out, of every category, in one window beside the
// main window that never blocks it. The "Wypożyczone" button of the
// "Administracja" tab opens it, and F8 anywhere in the main window. Oldest
// loan first; a click on a header sorts by that column; a switch groups the
// discs by borrower with each borrower's count. Backspace returns the
// selected disc as Backspace in its grid does; Enter or a double-click goes
// to it in the main window. Beneath, the selected disc's loans, past and
// present.
//
// install() also gives the grids the date where people look: a lent
// entry's whereabouts cell shows "<borrower>, od <day> (<n> dni)" as its
// tool tip.

#include "catalogue/katalog.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QTimer>

class CatalogueView;
class QCheckBox;
class QLabel;
class QTableWidget;
class QTreeView;

// The discs out as rows of five columns ("Kategoria", "Płyta", "Komu",
// "Od", "Dni"), flat or under one row per borrower.
class LoansModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    // The discs out of a catalogue, filled into the rows' own room.
    void setLoans(const Katalog &katalog, const QDate &today);
    void setGrouped(bool grouped);
    bool grouped() const { return m_grouped; }

    // The loan a row shows; none for a borrower's row.
    const Katalog::Wypozyczona *loan(const QModelIndex &index) const;
    QModelIndex indexOf(Kategoria k, const QByteArray &klucz) const;
    int loanCount() const { return int(m_loans.wiersze.size()); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column's order; ties keep the oldest-first order. Days not known
    // come last either way.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void arrange(); // the order and the groups from the column chosen
    struct Group {
        QByteArray komu;
        std::vector<int> members; // places in m_loans, in the order shown
    };
    Katalog::Wypozyczone m_loans; // oldest first
    std::vector<int> m_order;     // as shown, flat
    std::vector<Group> m_groups;  // as shown, grouped
    QDate m_today;
    bool m_grouped = false;
    int m_column = 3;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

class LoansWindow : public QDialog {
    Q_OBJECT
public:
    explicit LoansWindow(CatalogueView *view);
    // Leaves the list before the window goes: by then the catalogue its rows
    // were taken from may be gone.
    ~LoansWindow() override;

    // F8 in the main window, the button on its tab given ("Administracja",
    // after the control given in the tab order), and the grids' tool tips.
    static void install(CatalogueView *view, QWidget *tab, QWidget *after);
    static LoansWindow *of(CatalogueView *view); // made at the first opening

    void showLoans();
    // Goes to the disc of a row in the main window.
    void goTo(const QModelIndex &index);
    // Returns the disc of a row, as Backspace in its grid.
    void giveBack(const QModelIndex &index);

    QTreeView *list() const { return m_list; }
    QCheckBox *groupSwitch() const { return m_group; }
    QTableWidget *history() const { return m_history; }
    QLabel *count() const { return m_count; }
    LoansModel *model() const { return m_model; }

    // A day as people write it: "3 lutego 2026"; "?" when not known.
    static QString day(const QDate &day);
    // What the lend dialog says of an entry's last loan; empty when it had none.
    static QString lastLoan(const Katalog &katalog, Kategoria k);
    // The tool tip of a lent entry's whereabouts, by a day.
    static QString whereaboutsTip(const QByteArray &komu, const Loan *open, const QDate &today);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void showHistory();
    int rowOf(Kategoria k, const QByteArray &klucz) const; // in its grid; -1 when gone

    CatalogueView *m_view;
    Katalog &m_katalog;
    LoansModel *m_model;
    QTreeView *m_list;
    QCheckBox *m_group;
    QLabel *m_count;
    QTableWidget *m_history;
    QTimer m_again;
};
