// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gridview.h"

#include "model/cp1250.h"
#include "model/gridmodel.h"
#include "ui/keys.h"
#include "ui/shell.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace {

// Shows one GridModel as a table and hands drawing and keys to handlers set from outside. bind
// remembers the model, and takeUp attaches it with its selection and column widths, at once for
// the tab in front, otherwise at the first show or key press. A cell's painting goes from
// GridDelegate::paint to drawCell, and from there to the handler, or to paintCell when none is
// set. Handlers run inside Shell::run, and a press reaches its handler before the selection moves.
const int kRowHeight = 16;
const int kBuiltWidth = 353; // the grids' width at 729 x 520

// Picks the keys that keyPressEvent still gives to QTableView. Any other key would set off the
// table's own behaviour there, such as its search by typed letters.
bool movesSelection(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

} // namespace

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The style's own minimum section size can exceed these rows or a narrow column, so both
    // minimums are lowered before any size is set.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this off, Tab leaves the grid for the next control instead of stepping through cells.
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new GridDelegate(this));
}

void GridView::bind(GridModel *model)
{
    // From here until takeUp runs, m_grid and model() differ, and that difference is what marks a
    // grid still to be taken up.
    m_grid = model;
    setModel(nullptr);
    // The grid of the tab in front at once; the others when their tab is.
    if (isVisibleTo(window()))
        takeUp();
}

void GridView::takeUp()
{
    // Makes repeated calls harmless: after the first one that attaches the grid, nothing happens
    // until bind is called again.
    if (!m_grid || model() == m_grid)
        return;
    // The order matters: setModel gives the view a fresh selection model, and setSelectionModel
    // accepts only one that belongs to the view's current model.
    setModel(m_grid);
    setSelectionModel(m_grid->selectionModel());
    for (int c = 0; c < m_grid->columnCount(); ++c)
        horizontalHeader()->resizeSection(c, m_grid->columnWidth(c));
    if (const QModelIndex current = selectionModel()->currentIndex(); current.isValid())
        scrollTo(current);
    // Sent last, so a receiver finds the model, selection and widths in place.
    emit takenUp();
}

void GridView::showEvent(QShowEvent *event)
{
    takeUp();
    QTableView::showEvent(event);
}

void GridView::paintCell(QPainter &painter, int column, int row, const QRect &rect, bool selected) const
{
    const QPalette &pal = palette();
    QColor background, text;
    // Selection is tested first, so a selected row that is also lent gets the selection colours.
    // m_grid is used unchecked: a caller must have bound a grid.
    if (selected) {
        background = pal.color(QPalette::Active, QPalette::Highlight);
        text = pal.color(QPalette::Active, QPalette::HighlightedText);
    } else if (m_grid->lent(row)) {
        background = pal.color(QPalette::Active, QPalette::Midlight);
        text = Qt::black;
    } else {
        background = pal.color(QPalette::Active, QPalette::Base);
        text = pal.color(QPalette::Active, QPalette::Text);
    }
    painter.save();
    painter.fillRect(rect, background);
    painter.setClipRect(rect);
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     cp1250::toUnicode(m_grid->cell(column, row)));
    painter.restore();
}

void GridView::drawCell(QPainter &painter, int column, int row, const QRect &rect) const
{
    if (!m_grid || row >= m_grid->rows())
        return;
    // The selected row comes from the model, not from the style option the delegate received.
    const bool selected = row == m_grid->selectedRow();
    if (m_drawCell)
        Shell::run([&] { m_drawCell(painter, column, row, rect, selected); });
    else
        paintCell(painter, column, row, rect, selected);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // The handler may act on the selected row, so the grid must be attached first.
    takeUp();
    if (m_keyDown) {
        const int key = Klawisz::kod(event);
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        Shell::run([&] { m_keyDown(key, modifiers); });
    }
    // On Down from row 3 the handler has already run with row 3 selected; only now does the table
    // move to row 4.
    if (movesSelection(event->key()))
        QTableView::keyPressEvent(event);
    else
        event->accept();
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The extra is added to the model's width each time, so it never piles up over several
    // resizes. A view 453 wide adds 100 to the first column; one 300 wide adds 0 and does not
    // shrink it.
    if (m_grid && model() == m_grid && m_grid->columnCount() > 0)
        setColumnWidth(0, m_grid->columnWidth(0) + std::max(0, width() - kBuiltWidth));
}

bool GridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect rect = visualRect(index);
            // Compares the text with the part of the cell in view. A cell starting at 200 and 150
            // wide in a 300-pixel viewport shows min(350, 300) - 200 = 100 pixels, so a text of
            // 120 gets a tip.
            if (fontMetrics().horizontalAdvance(text) >
                std::min(rect.left() + rect.width(), viewport()->width()) - rect.left()) {
                QToolTip::showText(help->globalPos(), text, viewport(), rect);
                return true;
            }
        }
    }
    return QTableView::viewportEvent(event);
}

void GridView::keyReleaseEvent(QKeyEvent *event)
{
    // Holding a key repeats its press, never its release.
    if (event->isAutoRepeat())
        return;
    if (m_keyUp) {
        const int key = Klawisz::kod(event);
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        Shell::run([&] { m_keyUp(key, modifiers); });
    }
    event->accept();
}

// The base paint is not called, so the style adds no background, text or focus frame of its own.
void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_view->drawCell(*painter, index.column(), index.row(), option.rect);
}
