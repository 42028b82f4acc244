#pragma once
// An entry tab's contents tree: 19 pixels per level, lines and buttons at
// the roots, no header, node texts edited in place. Bound to its ContentsTree,
// it follows the model's requests to bring a node into view and to collapse
// a node whose children were deleted. A tree may hide its selection while it
// has no focus (the "Inne" tab's does).

#include <QTreeView>

class ContentsTree;

class TreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);

    void bind(ContentsTree *tree);

    void setHideSelection(bool hide);
    bool hidesSelection() const { return m_hideSelection; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateSelectionColours();

    bool m_hideSelection = false;
    QPalette m_ownPalette;
};
