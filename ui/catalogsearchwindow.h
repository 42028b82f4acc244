// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Szukaj w katalogu": the live search across the whole catalogue, one
// window beside the main window that never blocks it. Ctrl+F anywhere in the
// main window opens it (the tab bar's corner holds a button for it too); the
// list follows the text at every key; Enter or a double-click shows the hit in
// the main window and leaves the focus there, on the node or the grid row,
// with this window still open for the next hit. Escape closes it; opened
// again it selects the last text.

#include "catalogue/catalogsearch.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QTimer>
#include <functional>

class CatalogueView;
class Katalog;
class QTabWidget;
class QLabel;
class QLineEdit;
class QTableView;

// The hits as a table of four columns: "Kategoria", "Płyta", "Ścieżka",
// "Gdzie". A row's texts are made only when the view asks for them, so a
// query with a million hits shows its first screen at once.
class CatalogSearchModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CatalogSearchModel(CatalogSearch &engine, QObject *parent = nullptr);

    // The engine's last search, shown as it stands until the next
    // showFound(): its count at once, each hit found when its row is asked for.
    void showFound();
    const CatalogHit *hit(int row) const;
    int rowOf(const CatalogHit &hit) const; // -1 when not among the hits found

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column's texts, case and Polish letters' marks aside; ties keep the
    // catalogue's order. Column -1 is the catalogue's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void applyOrder();
    bool sorted() const { return m_column >= 0 && m_column <= 3; }
    CatalogSearch &m_engine;
    int m_count = 0;                // the hits of the engine's search, in the catalogue's order
    std::vector<CatalogHit> m_hits; // sorted by a column
    int m_column = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};

class CatalogSearchWindow : public QDialog {
    Q_OBJECT
public:
    // Beside the main window, over its catalogue.
    explicit CatalogSearchWindow(CatalogueView *view);
    // Leaves the list before the window goes: by then the catalogue its hits
    // point into may be gone.
    ~CatalogSearchWindow() override;

    // Gives the main window its Ctrl+F and the button in the corner of its
    // tabs; once the window is up, the index is built in the background.
    // While typing answers true (a name being typed with Ctrl held in a
    // grid), Ctrl+F goes on typing it.
    static void install(CatalogueView *view, QTabWidget *tabs, std::function<bool()> typing);
    static CatalogSearchWindow *of(CatalogueView *view); // made at the first opening

    // Shows the window with the last text selected.
    void showSearch();
    // Shows a hit of the list in the main window.
    void goTo(int row);

    QLineEdit *text() const { return m_text; }
    QTableView *list() const { return m_list; }
    QLabel *count() const { return m_count; }
    QLabel *state() const { return m_state; } // whether the index is ready
    CatalogSearch &engine() { return m_engine; }
    CatalogSearchModel *model() const { return m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void search();           // the text's hits, now
    void catalogueChanged(); // the hits again, once the change is done

    CatalogueView *m_view;
    CatalogSearch m_engine;
    CatalogSearchModel *m_model;
    QLineEdit *m_text;
    QTableView *m_list;
    QLabel *m_count;
    QLabel *m_state;
    QTimer m_again;
};
