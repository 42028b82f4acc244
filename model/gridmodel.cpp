// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/gridmodel.h"

#include "model/cp1250.h"

// Keeps the rows a grid shows and holds its selected row and Qt's selection model in step. Row
// changes update m_rows between Qt's begin and end calls, then syncSelection() puts the selection
// model back on m_selected, which is the number that counts. A move made in a view comes the other
// way, through onCurrentChanged(). m_syncing is set while the model itself causes the move, so
// that only moves from outside are taken up and announced there.
GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent), m_rows(1), m_selection(this)
{
    connect(&m_selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) { onCurrentChanged(current); });
    syncSelection();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_cells ? 0 : m_cells->columns();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // Without m_cells columnCount() is 0, so this test also keeps cell() and lent() from reading
    // through a null pointer.
    if (!index.isValid() || index.row() >= rows() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return cp1250::toUnicode(cell(index.column(), index.row()));
    case BytesRole: {
        // A QVariant may be kept past the entry: a copy of the view.
        const QByteArray view = cell(index.column(), index.row());
        return QByteArray(view.constData(), view.size());
    }
    case LentRole: return lent(index.row());
    default: return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridModel::setRows(int count)
{
    // Asking for 0 rows leaves one.
    count = std::max(count, 1);
    const int old = rows();
    if (count > old) {
        beginInsertRows({}, old, count - 1);
        m_rows.resize(size_t(count));
        endInsertRows();
    } else if (count < old) {
        // Qt moves the current index off rows that are going; the flag keeps onCurrentChanged()
        // from taking that for a choice. With 5 rows and row 4 selected, setRows(3) ends with row
        // 2 selected and no selectedRowChanged().
        m_syncing = true;
        beginRemoveRows({}, count, old - 1);
        m_rows.resize(size_t(count));
        endRemoveRows();
        m_syncing = false;
        if (m_selected >= count)
            m_selected = count - 1;
    }
    syncSelection();
}

QByteArray GridModel::cell(int column, int row) const
{
    const GridEntry *e = m_rows[size_t(row)];
    return e ? m_cells->cell(*e, column) : QByteArray();
}

GridModel::Row GridModel::row(int row) const
{
    Row cells;
    for (int c = 0; c < columnCount(); ++c)
        cells.append(cell(c, row));
    return cells;
}

void GridModel::setCells(const GridCells *cells)
{
    if (cells == m_cells)
        return;
    // The columns come with the cells: the views take them up anew.
    beginResetModel();
    m_cells = cells;
    endResetModel();
    // The reset cleared the selection, and before the first cells came there was no column to make
    // a valid index from.
    syncSelection();
}

void GridModel::setEntry(int row, GridEntry *entry)
{
    m_rows[size_t(row)] = entry;
    rowChanged(row);
}

void GridModel::rowChanged(int row)
{
    // The whereabouts decide how the whole row is drawn.
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridModel::insertRowAt(int row, GridEntry *entry)
{
    m_syncing = true;
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, entry);
    endInsertRows();
    m_syncing = false;
    // Qt shifts the current index down with its entry when a row goes in above it; this brings it
    // back to the same row number.
    syncSelection();
}

void GridModel::removeRowAt(int row)
{
    // The last row is emptied instead of removed, so the grid keeps at least one.
    if (rows() == 1) {
        clearRow(0);
        return;
    }
    m_syncing = true;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    m_syncing = false;
    if (m_selected >= rows())
        m_selected = rows() - 1;
    syncSelection();
}

void GridModel::replaceAll(Rows entries, int selected)
{
    if (entries.empty())
        entries.resize(1);
    m_syncing = true;
    beginResetModel();
    m_rows = std::move(entries);
    endResetModel();
    m_syncing = false;
    // Clamped after the move, since rows() must count the new entries.
    m_selected = std::clamp(selected, 0, this->rows() - 1);
    syncSelection();
}

void GridModel::setSelectedRow(int row)
{
    row = std::clamp(row, 0, rows() - 1);
    const bool changed = row != m_selected;
    m_selected = row;
    // Announced only after the selection model has moved, so a listener finds both in agreement.
    syncSelection();
    if (changed)
        emit selectedRowChanged(row);
}

void GridModel::syncSelection()
{
    const QModelIndex want = index(m_selected, 0);
    // A row can be current without being selected, so both are checked.
    if (m_selection.currentIndex() == want && m_selection.isRowSelected(m_selected))
        return;
    m_syncing = true;
    m_selection.setCurrentIndex(want, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void GridModel::onCurrentChanged(const QModelIndex &current)
{
    if (m_syncing || !current.isValid() || current.row() == m_selected)
        return;
    m_selected = current.row();
    emit selectedRowChanged(m_selected);
}
