// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue's grid: a three-column table over a GridModel, one row
// selected as a whole, 16-pixel rows, no headers, no editing. The cells are
// painted by the tab's draw-cell handler; the keys go to the tab's key-down
// and key-up handlers as Windows key codes, and the movement keys still move
// the selection.

#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class GridModel;

class GridView : public QTableView {
    Q_OBJECT
public:
    // column, row, the cell's rectangle, whether the cell is in the selected row
    using DrawCell = std::function<void(QPainter &, int, int, const QRect &, bool)>;
    // the Windows key code (0 for a key without one) and the modifiers held
    using KeyHandler = std::function<void(int, Qt::KeyboardModifiers)>;

    explicit GridView(QWidget *parent = nullptr);

    // The grid this view shows. A view on a tab behind takes it up when first
    // shown or given a key: a grid on a tab never opened costs the view
    // nothing (its rows' sections), however many rows it has.
    void bind(GridModel *model);
    GridModel *grid() const { return m_grid; }

    void setDrawCell(DrawCell handler) { m_drawCell = std::move(handler); }
    void setKeyDown(KeyHandler handler) { m_keyDown = std::move(handler); }
    void setKeyUp(KeyHandler handler) { m_keyUp = std::move(handler); }

    // How every grid of the catalogue draws a cell: the selected row in the
    // selection colours whether or not the grid has the focus, a row whose
    // whereabouts is not "dom" on the light 3-D colour in black, any other
    // row in the grid's own colours; the text at the cell's top-left corner
    // with no margin, clipped to the cell.
    void paintCell(QPainter &painter, int column, int row, const QRect &rect, bool selected) const;

    // Runs the draw-cell handler (paintCell when none is set).
    void drawCell(QPainter &painter, int column, int row, const QRect &rect) const;

signals:
    // The view has just taken up its grid: the first time its tab came to
    // the front (or it was given a key). The tab shows its selected entry
    // then, which a load that moved no selection has not shown.
    void takenUp();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // A larger grid gives its extra width to the names' column.
    void resizeEvent(QResizeEvent *event) override;
    // A cell whose text is cut shows it whole in a tip.
    bool viewportEvent(QEvent *event) override;

private:
    void takeUp();

    GridModel *m_grid = nullptr;
    DrawCell m_drawCell;
    KeyHandler m_keyDown, m_keyUp;
};

// Hands every cell to its grid's draw-cell handler.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(GridView *view) : QStyledItemDelegate(view), m_view(view) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    GridView *m_view;
};
