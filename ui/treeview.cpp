// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/treeview.h"

#include "contents/contentstree.h"
#include "model/cp1250.h"
#include "ui/dialogs.h"
#include "ui/keys.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

// Displays a contents tree and reports focus, edits and two keys to its tab through signals.
// bind() attaches the model together with the model's own selection; from then on, changes to the
// model or to the open branches queue a refit of the name column. An edited name that Windows-1250
// can hold is stored at once, while any other goes through confirmEdit(), which either stores it
// or reopens the editor with the text kept in m_resumed. finishOpenEditor() and commitOpenEditor()
// deal with an open editor immediately instead of waiting for the event loop.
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
        // setStyle() does not take ownership, so the tree is made the parent and the style is
        // deleted with it.
        classic->setParent(this);
        setStyle(classic);
    }
    connect(qApp, &QApplication::focusChanged, this, &TreeView::onFocusChanged);
    // Long names are shown whole, reached with a horizontal scroll bar.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    connect(this, &QTreeView::expanded, this, &TreeView::fitNamesLater);
    connect(this, &QTreeView::collapsed, this, &TreeView::fitNamesLater);
}

void TreeView::fitNamesLater()
{
    // One refit serves a whole burst of changes: a hundred inserted rows start one timer, and the
    // measuring runs once, after the event loop is reached again.
    if (m_fitPending)
        return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] {
        m_fitPending = false;
        fitNames();
    });
}

void TreeView::fitNames()
{
    if (!model() || model()->columnCount() < 1)
        return;
    // In a view 200 pixels wide, a widest name of 340 makes the column 340 and brings the scroll
    // bar; a widest name of 120 leaves it at 200.
    header()->resizeSection(0, std::max(viewport()->width(), sizeHintForColumn(0)));
}

void TreeView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    fitNames();
}

bool TreeView::viewportEvent(QEvent *event)
{
    // A name running past the view's edge is shown whole in a tip; elsewhere
    // the tree's own tip (its keys).
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const QString name = index.data(Qt::DisplayRole).toString();
            const QRect rect = visualRect(index);
            const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
            // The margin counts on both sides of the text. With a left edge of 38, a margin of 3
            // and a name 160 wide, the end is at 204, so a view 200 wide shows the tip.
            if (rect.left() < 0 ||
                rect.left() + 2 * margin + fontMetrics().horizontalAdvance(name) > viewport()->width()) {
                QToolTip::showText(help->globalPos(), name, viewport(), rect);
                return true;
            }
        }
    }
    return QTreeView::viewportEvent(event);
}

namespace {

// Whether a name typed in place has only characters Windows-1250 holds, so
// that it is stored with no question.
bool storableAsTyped(const QString &typed)
{
    QList<cp1250::Replacement> replaced;
    cp1250::fromTyped(typed, &replaced);
    return replaced.isEmpty();
}

} // namespace

bool TreeView::holds(const QWidget *w) const
{
    return w && (w == this || isAncestorOf(w));
}

void TreeView::onFocusChanged(QWidget *old, QWidget *now)
{
    // A null widget means the focus came from or went to no widget of this program, and differing
    // windows mean a dialog is involved; neither counts as entering or leaving.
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
    // The public edit(index) arrives here with NoEditTriggers, so an editor reopened by
    // confirmEdit() is not announced as a new edit.
    if (started && trigger != QAbstractItemView::NoEditTriggers)
        emit editingStarted();
    // m_resumed is set only around the edit() call in confirmEdit(), so an ordinary edit keeps the
    // text from the model. Hidden line edits are skipped because a closed editor can linger until
    // it is deleted.
    if (started && !m_resumed.isNull()) {
        for (QLineEdit *line : viewport()->findChildren<QLineEdit *>())
            if (!line->isHidden())
                line->setText(m_resumed);
    }
    return started;
}

void TreeView::commitData(QWidget *editor)
{
    const auto *line = qobject_cast<const QLineEdit *>(editor);
    const QModelIndex index = currentIndex();
    // A name that needs replacements is not written here. The timer gets its own copy of the text,
    // as the editor may be gone by then, and a persistent index, which follows the node if rows
    // move and turns invalid if the node is removed.
    if (!line || storableAsTyped(line->text()) || !index.isValid()) {
        QTreeView::commitData(editor);
        return;
    }
    // Asked once the editor has closed and the focus has gone where it goes.
    QTimer::singleShot(0, this,
                       [this, at = QPersistentModelIndex(index), typed = line->text()] { confirmEdit(at, typed); });
}

bool TreeView::finishOpenEditor()
{
    for (QLineEdit *line : viewport()->findChildren<QLineEdit *>()) {
        if (line->isHidden())
            continue;
        const QString typed = line->text();
        const QPersistentModelIndex index = currentIndex();
        if (storableAsTyped(typed) || !index.isValid()) {
            // The base class is called directly, as the override would take the path with the
            // postponed question. NoHint closes the editor without opening one on a neighbouring
            // node.
            QTreeView::commitData(line);
            closeEditor(line, QAbstractItemDelegate::NoHint);
            continue;
        }
        // As after Enter: the editor closes, then the question comes.
        closeEditor(line, QAbstractItemDelegate::NoHint);
        // Asked straight away rather than through a timer, because the caller needs the answer as
        // its return value.
        if (!confirmEdit(index, typed))
            return false;
    }
    return true;
}

void TreeView::commitOpenEditor()
{
    for (QLineEdit *line : viewport()->findChildren<QLineEdit *>()) {
        if (line->isHidden())
            continue;
        if (storableAsTyped(line->text()))
            QTreeView::commitData(line);
        closeEditor(line, QAbstractItemDelegate::NoHint);
    }
}

bool TreeView::confirmEdit(const QPersistentModelIndex &index, const QString &typed)
{
    // The node was removed before the question came, so there is nothing to store and no reason to
    // hold the caller back.
    if (!index.isValid())
        return true;
    if (!agreesToReplacements(this, {typed})) {
        // Back to the editor, with the name as typed.
        setFocus();
        // The node must be current before editing resumes: commitData() and finishOpenEditor()
        // take the current index as the node being edited.
        setCurrentIndex(index);
        m_resumed = typed;
        edit(index);
        m_resumed = QString();
        return false;
    }
    // The tree file is written when the focus leaves the tree after an edit;
    // when it has left already, the edit is told and the leaving again.
    const bool left = !holds(QApplication::focusWidget());
    emit editingStarted();
    model()->setData(index, typed, Qt::EditRole);
    if (left)
        emit exited();
    return true;
}

void TreeView::keyPressEvent(QKeyEvent *event)
{
    const int key = Klawisz::kod(event);
    // These two keys are accepted here, so neither the base tree nor a parent widget handles them
    // as well.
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
    connect(tree, &QAbstractItemModel::modelReset, this, &TreeView::fitNamesLater);
    connect(tree, &QAbstractItemModel::layoutChanged, this, &TreeView::fitNamesLater);
    connect(tree, &QAbstractItemModel::rowsInserted, this, &TreeView::fitNamesLater);
    connect(tree, &QAbstractItemModel::rowsRemoved, this, &TreeView::fitNamesLater);
    connect(tree, &QAbstractItemModel::dataChanged, this, &TreeView::fitNamesLater);
    // Must follow setModel(), which installs a fresh selection model of its own and would replace
    // this one. Sharing the tree's selection model keeps the current node the same on both sides.
    setSelectionModel(tree->selectionModel());
    connect(tree, &ContentsTree::nodeSelected, this, [this](const QModelIndex &index) {
        // Opens the ancestors only: for A/B/C with C selected, B and then A are expanded, and C
        // stays as it was.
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
    // Starts from the palette saved at construction, not the current one, where an earlier hiding
    // may already have replaced the highlight colours.
    QPalette pal = m_ownPalette;
    if (m_hideSelection && !hasFocus()) {
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(g, QPalette::Highlight, pal.color(g, QPalette::Base));
            pal.setColor(g, QPalette::HighlightedText, pal.color(g, QPalette::Text));
        }
    }
    setPalette(pal);
}
