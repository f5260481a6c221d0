/*
 * Shows cost centres as a tree in a popup under a line edit and copies the picked node's text into
 * that edit. setTree turns the index-linked nodes of a CostCentreTree into tree items, and picking
 * one carries its text into the box. Opening the popup moves the keyboard focus into the tree and
 * choosing brings it back, both with the popup focus reason, by which the focus handlers keep
 * focusReceived and focusLost silent on that round trip.
 */
#include "posting/widgets/CostCentreBox.h"

#include "posting/CostCentreTree.h"
#include "posting/widgets/PassingFocus.h"

#include <QAction>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace kestros {
namespace {

// In pixels, until setDropDownHeight replaces it; showDropDown sets only the width anew and keeps
// the height the popup has.
constexpr int kDefaultDropDownHeight = 400;

} // namespace

CostCentreBox::CostCentreBox(QWidget* parent) : QLineEdit(parent), popup_(new QFrame(this, Qt::Popup)) {
    popup_->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    tree_ = new QTreeWidget(popup_);
    tree_->setObjectName(QStringLiteral("CCentroCustos1Tree"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setUniformRowHeights(true);
    tree_->setExpandsOnDoubleClick(true);
    layout->addWidget(tree_);
    popup_->resize(width(), kDefaultDropDownHeight);

    QAction* arrow = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    arrow->setObjectName(QStringLiteral("CCentroCustos1DropDown"));
    connect(arrow, &QAction::triggered, this, [this] { isDroppedDown() ? hideDropDown() : showDropDown(); });
    // One click picks a node.
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { choose(item); });
    // The keyboard's way to pick: activation, on most platforms Enter on the current item.
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { choose(item); });
}

CostCentreBox::~CostCentreBox() = default;

void CostCentreBox::setTree(const CostCentreTree& tree) {
    tree_->clear();
    const auto& nodes = tree.nodes();
    // Items are made parent first, then their children, so no item is ever
    // added to a tree that is already shown.
    std::vector<QTreeWidgetItem*> made(nodes.size(), nullptr);
    QList<QTreeWidgetItem*> top;
    top.reserve(static_cast<qsizetype>(tree.topLevel().size()));
    // Indexes of nodes that have an item but whose children have none yet. Taking them from the
    // back does not disturb the order shown: if node 0 has children 1 and 2, then 2 is expanded
    // before 1, yet 1 was appended to its parent first and stays above it.
    std::vector<std::size_t> pending(tree.topLevel().begin(), tree.topLevel().end());
    for (const std::size_t index : tree.topLevel()) {
        made[index] = new QTreeWidgetItem(QStringList{QString::fromStdString(nodes[index].text)});
        top.append(made[index]);
    }
    while (!pending.empty()) {
        const std::size_t parent = pending.back();
        pending.pop_back();
        for (const std::size_t child : nodes[parent].children) {
            made[child] = new QTreeWidgetItem(made[parent], QStringList{QString::fromStdString(nodes[child].text)});
            pending.push_back(child);
        }
    }
    tree_->addTopLevelItems(top);
}

void CostCentreBox::selectFirstNode() {
    QTreeWidgetItem* first = tree_->topLevelItem(0);
    if (first == nullptr)
        return;
    tree_->setCurrentItem(first);
    setText(first->text(0));
}

void CostCentreBox::setDropDownWidth(int width) { dropDownWidth_ = width; }

void CostCentreBox::setDropDownHeight(int height) { popup_->resize(popup_->width(), height); }

// Zero or less means the box's present width, read at each opening, so a box that grew from 180 to
// 240 drops down 240 wide.
int CostCentreBox::dropDownWidth() const { return dropDownWidth_ > 0 ? dropDownWidth_ : width(); }

void CostCentreBox::showDropDown() {
    popup_->resize(dropDownWidth(), popup_->height());
    // A popup is placed in screen coordinates, hence the mapping of the box's lower left corner.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    tree_->setFocus(Qt::PopupFocusReason);
}

void CostCentreBox::hideDropDown() { popup_->hide(); }

bool CostCentreBox::isDroppedDown() const { return popup_->isVisible(); }

void CostCentreBox::choose(QTreeWidgetItem* item) {
    if (item == nullptr)
        return;
    setText(item->text(0));
    hideDropDown();
    setFocus(Qt::PopupFocusReason);
    // Sent last, so a receiver finds the text in place, the popup hidden and the focus already
    // asked back.
    emit nodeChosen();
}

void CostCentreBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!isPassingFocus(event->reason()))
        emit focusReceived();
}

void CostCentreBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // While the tree is down, a focus loss for another reason is no leaving either.
    if (!isPassingFocus(event->reason()) && !isDroppedDown())
        emit focusLost();
}

void CostCentreBox::keyPressEvent(QKeyEvent* event) {
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (altDown || event->key() == Qt::Key_F4) {
        showDropDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace kestros
