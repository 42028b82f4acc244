// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An entry tab's contents tree: 19 pixels per level, lines and buttons at
// the roots, no header, node texts edited in place. Bound to its ContentsTree,
// it follows the model's requests to bring a node into view and to collapse
// a node whose children were deleted. A tree may hide its selection while it
// has no focus (the "Inne" tab's does).
//
// For the tab's handlers it tells when the focus comes into the tree (with
// its in-place editor) from another control of the same window and when it
// leaves it for one; the editor taking the focus is neither, and nor is a
// dialog or another program taking the active window. Insert and Delete go
// to the tab as Windows key codes; every other key is the tree's own.
//
// A name typed in place with characters that Windows-1250 lacks is asked
// about before it is stored, as in the dialogs: once the editor has closed
// (a box in the middle of the editor's commit would take its focus), the
// box says which characters become what; OK stores the name so, Anuluj
// opens the editor again with the name as typed.

#include <QTreeView>

class ContentsTree;

class TreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);

    void bind(ContentsTree *tree);
    using QTreeView::edit;

    void setHideSelection(bool hide);
    bool hidesSelection() const { return m_hideSelection; }

    // Finishes an in-place editor still open as Enter would, for the close:
    // its text is stored, and one with characters that Windows-1250 lacks is
    // asked about first; false when the answer sent the user back to the
    // editor, which is open again with the name as typed.
    bool finishOpenEditor();

    // Stores the text of an in-place editor still open, as its closing with
    // Enter would, and closes it: for the end of the session, which closes
    // no editor itself and has no one to ask. A text with characters that
    // Windows-1250 lacks is left unstored, as nobody agreed to their
    // replacement.
    void commitOpenEditor();

signals:
    void entered();
    void exited();
    void keyDown(int key); // Insert or Delete, as Windows key codes
    void editingStarted(); // an in-place edit of a node's text began

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateSelectionColours();
    bool holds(const QWidget *w) const; // the tree or its editor
    void onFocusChanged(QWidget *old, QWidget *now);
    // The question after an edit with characters the code page lacks: OK
    // stores the name so; Anuluj opens the editor again and answers false.
    bool confirmEdit(const QPersistentModelIndex &index, const QString &typed);
    // The names' column as wide as the widest name shown, at least as wide
    // as the view: a horizontal scroll bar reaches the rest.
    void fitNames();
    void fitNamesLater();

    bool m_hideSelection = false;
    QPalette m_ownPalette;
    QString m_resumed; // the text a reopened editor starts with, once
    bool m_fitPending = false;
};
