// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/treeview.h"

#include "contents/contentstree.h"
#include "ui/keys.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QStyleFactory>

TreeView::TreeView(QWidget *parent) : QTreeView(parent), m_ownPalette(palette())
{
    setIndentation(19);
    setRootIsDecorated(true);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    // Lines joining the nodes: the classic style draws them, the desktop's
    // may not.
    if (QStyle *classic = QStyleFactory::create(QStringLiteral("Windows"))) {
        classic->setParent(this);
        setStyle(classic);
    }
    connect(qApp, &QApplication::focusChanged, this, &TreeView::onFocusChanged);
}

bool TreeView::holds(const QWidget *w) const
{
    return w && (w == this || isAncestorOf(w));
}

void TreeView::onFocusChanged(QWidget *old, QWidget *now)
{
    if (!old || !now || old->window() != now->window())
        return;
    if (holds(now) && !holds(old))
        emit entered();
    else if (holds(old) && !holds(now))
        emit exited();
}

bool TreeView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool started = QTreeView::edit(index, trigger, event);
    if (started && trigger != QAbstractItemView::NoEditTriggers)
        emit editingStarted();
    return started;
}

void TreeView::keyPressEvent(QKeyEvent *event)
{
    const int key = Klawisz::kod(event);
    if (key == Klawisz::Insert || key == Klawisz::Delete) {
        emit keyDown(key);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TreeView::bind(ContentsTree *tree)
{
    setModel(tree);
    setSelectionModel(tree->selectionModel());
    connect(tree, &ContentsTree::nodeSelected, this, [this](const QModelIndex &index) {
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            expand(p);
        scrollTo(index);
    });
    connect(tree, &ContentsTree::collapseRequested, this, [this](const QModelIndex &index) { collapse(index); });
}

void TreeView::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    updateSelectionColours();
}

void TreeView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    updateSelectionColours();
}

void TreeView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    updateSelectionColours();
}

// Hiding the selection draws the selected node in the tree's plain colours;
// the node stays selected.
void TreeView::updateSelectionColours()
{
    QPalette pal = m_ownPalette;
    if (m_hideSelection && !hasFocus()) {
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(g, QPalette::Highlight, pal.color(g, QPalette::Base));
            pal.setColor(g, QPalette::HighlightedText, pal.color(g, QPalette::Text));
        }
    }
    setPalette(pal);
}
