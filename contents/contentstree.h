// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A contents tree as the tab's tree view shows it: an ordered forest of
// Windows-1250 text nodes (the program's trees have one root, the entry's
// name). The model holds the only in-memory copy of an entry's tree.
//
// Ordering follows the view's "sort by text" setting and nothing more:
// setting a node's text re-sorts that node's siblings (for a root, the whole
// tree) with the user's locale collation (Polish under a C or POSIX locale),
// case-sensitive; adding, deleting
// and loading never sort. A node added with a text takes the last place.

#include <QAbstractItemModel>
#include <QByteArray>
#include <QItemSelectionModel>
#include <QStringList>
#include <memory>
#include <vector>

class ContentsTree : public QAbstractItemModel {
    Q_OBJECT
public:
private:
    struct Private;

public:
    // Nodes are made in the tree's arena; a node read from a tree file has
    // its text as a view of the file's bytes, which the tree keeps until it
    // is cleared or loaded again. Only the tree sets a node's text.
    struct Node {
        Node *parent = nullptr;
        std::vector<Node *> children;
        bool hasChildrenMark = false;

        // The text without a copy: valid until the node's text is set or the
        // tree is cleared, loaded again or destroyed. For drawing, comparing
        // or writing at once.
        QByteArray view() const { return m_text; }
        // The text as an owning copy, for keeping.
        QByteArray toByteArray() const { return QByteArray(m_text.constData(), m_text.size()); }

    private:
        friend class ContentsTree;
        friend struct ContentsTree::Private;
        QByteArray m_text;
    };

    explicit ContentsTree(QObject *parent = nullptr);
    ~ContentsTree() override;

    // QAbstractItemModel: one column; DisplayRole/EditRole give the text as
    // Unicode; setData(EditRole) is the confirmed in-place edit (sets the
    // text and re-sorts); hasChildren() answers from the has-children mark.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QModelIndex indexOf(const Node *node) const;
    Node *nodeOf(const QModelIndex &index) const;

    // The operations the collections, the scan, the search and the tabs use.
    // Texts given here and to setData() lose their leading spaces and TABs,
    // and CR, LF and NUL become "?", so that a tree written reads back the
    // same; texts read from a tree file stay as they stand.
    void clear();
    Node *addRoot(const QByteArray &text);
    Node *addChild(Node *parent, const QByteArray &text); // no parent: a new last root
    void deleteNode(Node *node);                          // with its subtree
    void deleteChildren(Node *node);                      // collapses it, clears its mark
    bool isEmpty() const;
    int nodeCount() const;
    Node *firstNode() const;                     // none when empty
    Node *nodeAt(int absoluteIndex) const;       // pre-order; "Invalid index" outside
    int absoluteIndexOf(const Node *node) const; // the same index; -1 for no node of this tree
    Node *parentOf(const Node *node) const;
    Node *firstChild(const Node *node) const;
    QByteArray text(const Node *node) const;
    void setText(Node *node, const QByteArray &text); // re-sorts
    bool hasChildrenMark(const Node *node) const;
    void setHasChildrenMark(Node *node, bool mark);

    QItemSelectionModel *selectionModel();
    Node *selectedNode() const;
    void selectNode(Node *node); // none: no node selected; the view brings it into view

    // Nested; the views see one model reset when the outermost resume comes.
    void suspendRepaint();
    void resumeRepaint();

    // The tree file: a TAB per level, the text, CR LF; 0 bytes for no node.
    // A tree file that another program changed since this tree read or
    // wrote it, or put under a name this tree never had, is kept beside it
    // before it is replaced, and outsideVersionKept tells so.
    QByteArray fileBytes() const;   // what save() writes
    void save(const QString &path); // "Cannot create file %s"
    void load(const QString &path); // "Cannot open file %s", "Invalid level (%d) for item "%s""

signals:
    // A node was made current by the program: the view should bring it into
    // view, expanding its ancestors.
    void nodeSelected(const QModelIndex &index);
    // Children of this node were deleted: the view should collapse it.
    void collapseRequested(const QModelIndex &index);
    // save() found the file changed by another program and kept that
    // version under the names given (LineFile::keepAside), then wrote.
    void outsideVersionKept(const QString &file, const QStringList &kept);
    // save() wrote the file: its owner announces it to whoever keeps tree
    // files' bytes.
    void saved(const QString &file);

private:
    std::unique_ptr<Private> d;
};
