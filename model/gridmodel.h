// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The grid a collection mirrors itself into, row for row. It never
// has fewer than one row. A row shows an entry of the collection: the grid
// keeps which entry stands in each row and reads its cells from the entry
// itself when they are asked for; an empty row shows no entry. The selected
// row is the grid's own: a change of it, by the user through a view or by the
// program, is announced once with selectedRowChanged(); setting the row it
// already is announces nothing.

#include "model/entrylink.h"
#include "model/gridentry.h"
#include "model/hugepages.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QItemSelectionModel>
#include <QList>
#include <vector>

// Reads the cells of the entries in a grid's rows: the collection that
// fills the grid, which knows what its entries are and which of their
// fields the grid shows (model/fields.h).
class GridCells {
public:
    virtual ~GridCells() = default;
    virtual int columns() const = 0;
    virtual int columnWidth(int column) const = 0;
    virtual QByteArray cell(const GridEntry &entry, int column) const = 0;
    // Whether the entry's whereabouts are not "dom".
    virtual bool lent(const GridEntry &entry) const = 0;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = QList<QByteArray>;
    enum Roles {
        LentRole = Qt::UserRole + 1, // bool: the row's entry is lent (its whereabouts are not "dom")
        BytesRole,                   // QByteArray: the cell as stored
    };

    explicit GridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QItemSelectionModel *selectionModel() { return &m_selection; }

    int rows() const { return int(m_rows.size()); }
    void setRows(int count); // below 1 gives 1; new rows are empty

    // How the cells of the rows' entries are read; set by the collection.
    // Until it is, the grid has no columns.
    void setCells(const GridCells *cells);
    int columnWidth(int column) const { return m_cells ? m_cells->columnWidth(column) : 0; }

    GridEntry *entry(int row) const { return m_rows[size_t(row)]; }
    QByteArray cell(int column, int row) const;
    Row row(int row) const;
    bool lent(int row) const
    {
        // An empty row's whereabouts are empty: not "dom".
        const GridEntry *e = m_rows[size_t(row)];
        return !e || m_cells->lent(*e);
    }

    // The row shows another entry, or none; the rows stay as many.
    void setEntry(int row, GridEntry *entry);
    void clearRow(int row) { setEntry(row, nullptr); }
    // The entry shown in a row has changed its texts.
    void rowChanged(int row);

    // One row in or out; the rows below move by one. The selected row stays
    // the same number; the callers move it as their rules say.
    void insertRowAt(int row, GridEntry *entry);
    void removeRowAt(int row);

    // All rows at once (one model reset), with the selected row to keep.
    // Each row's entry as a link (model/entrylink.h): four bytes a row.
    using Rows = HugeVector<Link<GridEntry>>;
    void replaceAll(Rows entries, int selected);

    int selectedRow() const { return m_selected; }
    void setSelectedRow(int row);

signals:
    void selectedRowChanged(int row);

private:
    void syncSelection();
    void onCurrentChanged(const QModelIndex &current);

    Rows m_rows;
    const GridCells *m_cells = nullptr;
    QItemSelectionModel m_selection;
    int m_selected = 0;
    bool m_syncing = false;
};
