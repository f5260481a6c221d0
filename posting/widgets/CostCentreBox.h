#pragma once

#include <QLineEdit>

class QFrame;
class QTreeWidget;
class QTreeWidgetItem;

namespace kestros {

class CostCentreTree;

// A text box with a drop-down tree of cost centres. The user may type into it
// or drop the tree down (the arrow at its right end, Alt+Down or F4) and pick
// a node with one click, which puts the node's text into the box. The tree
// opens collapsed, as wide as the box.
//
// focusReceived and focusLost tell about the user moving into and out of the
// box; the focus going to the drop-down, or to another window for a moment,
// is no leaving. The drop-down is a child popup, owned by the box.
class CostCentreBox : public QLineEdit {
    Q_OBJECT
public:
    explicit CostCentreBox(QWidget* parent = nullptr);
    ~CostCentreBox() override;

    // Replaces the tree's nodes; nothing is selected.
    void setTree(const CostCentreTree& tree);
    // Selects the first node of the top level, whose text fills the box;
    // with no nodes nothing changes.
    void selectFirstNode();

    void setDropDownWidth(int width);
    void setDropDownHeight(int height);
    int dropDownWidth() const;

    void showDropDown();
    void hideDropDown();
    bool isDroppedDown() const;
    QTreeWidget& dropDownTree() const { return *tree_; }

signals:
    void focusReceived();
    void focusLost();
    void nodeChosen();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(QTreeWidgetItem* item);

    QFrame* popup_;      // a Qt child, shown as a popup window
    QTreeWidget* tree_;  // inside popup_
    int dropDownWidth_ = 0;
};

} // namespace kestros
