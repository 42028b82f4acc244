// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/contentstree.h"

#include "contents/treelines.h"
#include "model/arena.h"
#include "model/cp1250.h"
#include "model/error.h"
#include "storage/linefile.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

using Node = ContentsTree::Node;
using Children = std::vector<Node *>;

namespace {

// A tree file cannot carry a text that begins with a space or a TAB (the
// reader takes them for indentation) nor one with a line end or a NUL in it,
// so texts set through the public operations are cleaned to what reads back.
QByteArray mended(const QByteArray &text)
{
    qsizetype start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    QByteArray out(text.constData() + start, text.size() - start); // a copy of its own, never a view
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char c = out.at(i);
        if (c == '\r' || c == '\n' || c == '\0')
            out[i] = '?';
    }
    return out;
}

// Visits every node below `top` in pre-order with its level (the nodes of
// `top` itself at level 0) until f returns false. Iterative, so that a tree
// nested as deep as its file allows cannot exhaust the stack.
template <class F>
void walk(const Children &top, F &&f)
{
    struct Frame {
        const Children *list;
        size_t next;
    };
    std::vector<Frame> stack{{&top, 0}};
    while (!stack.empty()) {
        Frame &fr = stack.back();
        if (fr.next == fr.list->size()) {
            stack.pop_back();
            continue;
        }
        Node *n = (*fr.list)[fr.next++];
        if (!f(n, int(stack.size()) - 1))
            return;
        if (!n->children.empty())
            stack.push_back({&n->children, 0});
    }
}

// Stable, so that siblings whose texts collate equal keep the order they had.
void sortSiblings(Children &list, const QCollator &collator)
{
    if (list.size() < 2)
        return;
    struct Key {
        QString text;
        size_t pos;
    };
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        keys.push_back({cp1250::toUnicode(list[i]->view()), i});
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const Key &a, const Key &b) { return collator.compare(a.text, b.text) < 0; });
    Children sorted;
    sorted.reserve(list.size());
    for (const Key &k : keys)
        sorted.push_back(list[k.pos]);
    list = std::move(sorted);
}

// The user's locale orders the nodes; a C or POSIX locale would order them by
// code point ("Ćma" after "Yesterday"), so a Polish catalogue is then
// collated by Polish rules.
QCollator nodeCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Polish, QLocale::Poland);
    QCollator collator{locale};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator;
}

} // namespace

struct ContentsTree::Private {
    explicit Private(ContentsTree *model) : selection(model) {}

    Arena<Node> nodes;
    QByteArray bytes; // of the tree file read last, which read nodes' texts point into
    Children roots;
    int count = 0;
    int suspended = 0;
    QItemSelectionModel selection;
    // The tree file read or written last, as this run has it.
    QString file;
    LineFile::Watched watched;

    Children &childrenOf(Node *n) { return n ? n->children : roots; }
    const Children &childrenOf(const Node *n) const { return n ? n->children : roots; }

    int rowOf(const Node *n) const
    {
        const Children &list = childrenOf(n->parent);
        return int(std::find(list.begin(), list.end(), n) - list.begin());
    }

    Node *append(Node *parent, QByteArray text)
    {
        Node *node = nodes.make();
        node->m_text = std::move(text);
        node->parent = parent;
        childrenOf(parent).push_back(node);
        ++count;
        return node;
    }

    // Frees the nodes of a list and of their subtrees; returns how many.
    // Iterative, so that a tree nested as deep as its file allows cannot
    // exhaust the stack.
    int destroy(Children &list)
    {
        int destroyed = 0;
        Children pending = std::move(list);
        list.clear();
        while (!pending.empty()) {
            Node *n = pending.back();
            pending.pop_back();
            ++destroyed;
            pending.insert(pending.end(), n->children.begin(), n->children.end());
            nodes.destroy(n);
        }
        return destroyed;
    }

    // Frees every node at once, with the bytes read.
    void destroyAll()
    {
        roots.clear();
        nodes.clear();
        bytes.clear();
        count = 0;
    }
};

ContentsTree::ContentsTree(QObject *parent) : QAbstractItemModel(parent), d(std::make_unique<Private>(this)) {}

ContentsTree::~ContentsTree() = default;

QModelIndex ContentsTree::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    return createIndex(row, column, d->childrenOf(nodeOf(parent))[size_t(row)]);
}

QModelIndex ContentsTree::parent(const QModelIndex &child) const
{
    const Node *n = nodeOf(child);
    return n ? indexOf(n->parent) : QModelIndex();
}

int ContentsTree::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(d->childrenOf(nodeOf(parent)).size());
}

int ContentsTree::columnCount(const QModelIndex &) const
{
    return 1;
}

bool ContentsTree::hasChildren(const QModelIndex &parent) const
{
    const Node *n = nodeOf(parent);
    if (!n)
        return !d->roots.empty();
    // The mark alone may stand for children not loaded; loaded children always
    // count, so that a view can reach every row.
    return n->hasChildrenMark || !n->children.empty();
}

QVariant ContentsTree::data(const QModelIndex &index, int role) const
{
    const Node *n = nodeOf(index);
    if (!n || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return cp1250::toUnicode(n->view());
}

bool ContentsTree::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Node *n = nodeOf(index);
    if (!n || role != Qt::EditRole)
        return false;
    setText(n, cp1250::fromTyped(value.toString()));
    return true;
}

Qt::ItemFlags ContentsTree::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QModelIndex ContentsTree::indexOf(const Node *node) const
{
    if (!node)
        return {};
    return createIndex(d->rowOf(node), 0, const_cast<Node *>(node));
}

ContentsTree::Node *ContentsTree::nodeOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node *>(index.internalPointer());
}

void ContentsTree::clear()
{
    suspendRepaint();
    d->selection.clear();
    d->destroyAll();
    resumeRepaint();
}

ContentsTree::Node *ContentsTree::addRoot(const QByteArray &text)
{
    return addChild(nullptr, text);
}

ContentsTree::Node *ContentsTree::addChild(Node *parent, const QByteArray &text)
{
    const int row = int(d->childrenOf(parent).size());
    if (!d->suspended)
        beginInsertRows(indexOf(parent), row, row);
    Node *n = d->append(parent, mended(text));
    if (!d->suspended)
        endInsertRows();
    if (parent)
        setHasChildrenMark(parent, true);
    return n;
}

void ContentsTree::deleteNode(Node *node)
{
    if (!node)
        return;
    Node *parent = node->parent;
    Children &siblings = d->childrenOf(parent);
    const int row = d->rowOf(node);
    if (!d->suspended)
        beginRemoveRows(indexOf(parent), row, row);
    Children gone{siblings[size_t(row)]};
    siblings.erase(siblings.begin() + row);
    d->count -= d->destroy(gone);
    if (!d->suspended)
        endRemoveRows();
    if (parent && siblings.empty())
        setHasChildrenMark(parent, false);
}

void ContentsTree::deleteChildren(Node *node)
{
    if (!node)
        return;
    const QModelIndex idx = d->suspended ? QModelIndex() : indexOf(node);
    if (!node->children.empty()) {
        if (!d->suspended)
            beginRemoveRows(idx, 0, int(node->children.size()) - 1);
        d->count -= d->destroy(node->children);
        if (!d->suspended)
            endRemoveRows();
    }
    setHasChildrenMark(node, false);
    if (!d->suspended)
        emit collapseRequested(idx);
}

bool ContentsTree::isEmpty() const
{
    return d->roots.empty();
}

int ContentsTree::nodeCount() const
{
    return d->count;
}

ContentsTree::Node *ContentsTree::firstNode() const
{
    return d->roots.empty() ? nullptr : d->roots.front();
}

ContentsTree::Node *ContentsTree::nodeAt(int absoluteIndex) const
{
    if (absoluteIndex < 0 || absoluteIndex >= d->count)
        throw PlytomirError(QStringLiteral("Invalid index"));
    Node *found = nullptr;
    int i = 0;
    walk(d->roots, [&](Node *n, int) {
        if (i++ < absoluteIndex)
            return true;
        found = n;
        return false;
    });
    return found;
}

int ContentsTree::absoluteIndexOf(const Node *node) const
{
    int i = 0, found = -1;
    walk(d->roots, [&](Node *n, int) {
        if (n == node)
            found = i;
        ++i;
        return found < 0;
    });
    return found;
}

ContentsTree::Node *ContentsTree::parentOf(const Node *node) const
{
    return node ? node->parent : nullptr;
}

ContentsTree::Node *ContentsTree::firstChild(const Node *node) const
{
    return node && !node->children.empty() ? node->children.front() : nullptr;
}

QByteArray ContentsTree::text(const Node *node) const
{
    // A copy of its own: a text read from the file is a view of bytes that
    // the next load frees.
    return node ? node->toByteArray() : QByteArray();
}

void ContentsTree::setText(Node *node, const QByteArray &text)
{
    if (!node)
        return;
    node->m_text = mended(text);
    if (!d->suspended) {
        const QModelIndex idx = indexOf(node);
        emit dataChanged(idx, idx, {Qt::DisplayRole, Qt::EditRole});
    }

    // The tree views sort by text: the node's siblings, or for a root the
    // roots and then the children of every node.
    Node *parent = node->parent;
    const bool whole = !parent;
    if (!whole && parent->children.size() < 2)
        return;
    QList<QPersistentModelIndex> parents;
    if (!whole)
        parents.append(indexOf(parent));
    if (!d->suspended)
        emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);

    const QCollator collator = nodeCollator();
    if (whole) {
        sortSiblings(d->roots, collator);
        walk(d->roots, [&](Node *n, int) {
            sortSiblings(n->children, collator);
            return true;
        });
    } else {
        sortSiblings(parent->children, collator);
    }

    if (!d->suspended) {
        // Nodes keep their addresses; only their rows move.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &i : before) {
            Node *n = nodeOf(i);
            after.append(createIndex(d->rowOf(n), i.column(), n));
        }
        changePersistentIndexList(before, after);
        emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
    }
}

bool ContentsTree::hasChildrenMark(const Node *node) const
{
    return node && node->hasChildrenMark;
}

void ContentsTree::setHasChildrenMark(Node *node, bool mark)
{
    if (!node || node->hasChildrenMark == mark)
        return;
    node->hasChildrenMark = mark;
    // A view takes a node's expand button from hasChildren() when the row is
    // laid out; a change of the row makes it ask again.
    if (!d->suspended) {
        const QModelIndex idx = indexOf(node);
        emit dataChanged(idx, idx);
    }
}

QItemSelectionModel *ContentsTree::selectionModel()
{
    return &d->selection;
}

ContentsTree::Node *ContentsTree::selectedNode() const
{
    const QModelIndex current = d->selection.currentIndex();
    if (current.isValid() && d->selection.isSelected(current))
        return nodeOf(current);
    const QModelIndexList selected = d->selection.selectedIndexes();
    return selected.isEmpty() ? nullptr : nodeOf(selected.first());
}

void ContentsTree::selectNode(Node *node)
{
    if (!node) {
        d->selection.clear();
        return;
    }
    const QModelIndex idx = indexOf(node);
    d->selection.setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    emit nodeSelected(idx);
}

void ContentsTree::suspendRepaint()
{
    if (d->suspended++ == 0) {
        beginResetModel();
        // The reset drops the selection anyway; dropping it now keeps the
        // selection model from holding nodes that the bulk work may delete.
        d->selection.clear();
    }
}

void ContentsTree::resumeRepaint()
{
    if (d->suspended > 0 && --d->suspended == 0)
        endResetModel();
}

QByteArray ContentsTree::fileBytes() const
{
    qsizetype size = 0;
    walk(d->roots, [&](Node *n, int level) {
        size += level + n->m_text.size() + 2;
        return true;
    });
    QByteArray out;
    out.reserve(size);
    walk(d->roots, [&](Node *n, int level) {
        out.append(level, '\t');
        LineFile::appendLine(out, n->view());
        return true;
    });
    return out;
}

void ContentsTree::save(const QString &path)
{
    // A file this tree did not come from is one this run never had (a new
    // entry's number): another program's file there is kept too.
    if (path != d->file) {
        d->file = path;
        d->watched = {};
    }
    LineFile::writeAll(path, fileBytes(), LineFile::Previous::Drop, d->watched.beforeReplace(path));
    const QStringList kept = d->watched.written(path);
    if (!kept.isEmpty())
        emit outsideVersionKept(path, kept);
    emit saved(path);
}

void ContentsTree::load(const QString &path)
{
    d->file = path;
    d->watched.read(path);
    QByteArray data = LineFile::readAll(path);
    suspendRepaint();
    try {
        d->destroyAll();
        d->bytes = std::move(data);
        // P is the node made for the previous line; a line's level says where
        // its node goes relative to P. The texts stay in the file's bytes.
        Node *p = nullptr;
        int pLevel = 0;
        for (TreeLines::Walker lines(d->bytes); !lines.atEnd();) {
            const TreeLines::Node line = lines.next();
            Node *parent = nullptr;
            if (p) {
                parent = p->parent;
                if (line.level == pLevel + 1) {
                    parent = p;
                } else {
                    for (int level = pLevel; level > line.level; --level)
                        parent = parent->parent;
                }
            }
            p = d->append(parent, QByteArray::fromRawData(line.text, line.length));
            if (parent)
                parent->hasChildrenMark = true;
            pLevel = line.level;
        }
    } catch (const PlytomirError &e) {
        resumeRepaint();
        // The first line, always read, is the disc's name as it was scanned.
        const QString disc = d->roots.empty()
                                 ? QString()
                                 : QString::fromUtf8("Płyta „%1”").arg(cp1250::toUnicode(d->roots.front()->view()));
        throw e.located(path, 0, disc);
    } catch (...) {
        resumeRepaint();
        throw;
    }
    resumeRepaint();
}
