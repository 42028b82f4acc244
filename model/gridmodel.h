#pragma once
// The three-column grid a collection mirrors itself into, row for row. It never
// has fewer than one row. The selected row is the grid's own: a change of it,
// by the user through a view or by the program, is announced once with
// selectedRowChanged(); setting the row it already is announces nothing.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QItemSelectionModel>
#include <array>
#include <vector>

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = std::array<QByteArray, 3>;
    enum Roles {
        LentRole = Qt::UserRole + 1, // bool: column 2 of the row is not "dom"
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

    const QByteArray &cell(int column, int row) const { return m_rows[size_t(row)][size_t(column)]; }
    void setCell(int column, int row, const QByteArray &text);
    const Row &row(int row) const { return m_rows[size_t(row)]; }
    void setRow(int row, const Row &cells);
    void clearRow(int row);

    // One row in or out; the rows below move by one. The selected row stays
    // the same number; the callers move it as their rules say.
    void insertRowAt(int row, const Row &cells);
    void removeRowAt(int row);

    // All rows at once (one model reset), with the selected row to keep.
    void replaceAll(std::vector<Row> rows, int selected);

    int selectedRow() const { return m_selected; }
    void setSelectedRow(int row);

    static bool isLent(const Row &cells) { return cells[2] != "dom"; }

signals:
    void selectedRowChanged(int row);

private:
    void syncSelection();
    void onCurrentChanged(const QModelIndex &current);

    std::vector<Row> m_rows;
    QItemSelectionModel m_selection;
    int m_selected = 0;
    bool m_syncing = false;
};
