/*
 * Shows the form that fits the selected object and turns the form's edits into undo commands.
 * Selection and document signals lead to refresh(), which looks the object up by name and fills
 * the form; a form's edited signal leads to apply(), which pushes the command. Both sides meet in
 * shown_, the name under which an edit finds its object in the document. A text still being typed
 * has to be committed while shown_ still names its object.
 */
#include "reports/widgets/designer/panels/PropertiesPanel.h"

#include "data/ui/UserMessages.h"
#include "reports/widgets/designer/DesignDocument.h"
#include "reports/widgets/designer/DesignerTexts.h"
#include "reports/widgets/designer/canvas/DesignScene.h"
#include "reports/widgets/designer/canvas/ObjectItem.h"
#include "reports/widgets/designer/commands/EditObjectCommand.h"
#include "reports/widgets/designer/panels/LineObjectForm.h"
#include "reports/widgets/designer/panels/TextObjectForm.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kestros::reports {

PropertiesPanel::PropertiesPanel(DesignDocument& document, DesignScene& scene, QWidget* parent)
    : QWidget(parent), document_(document), scene_(scene), pages_(new QStackedWidget(this)),
      none_(new QLabel(this)), text_(new TextObjectForm(this)), line_(new LineObjectForm(this)) {
    setObjectName(QStringLiteral("propertiesPanel"));
    none_->setAlignment(Qt::AlignCenter);
    none_->setWordWrap(true);
    pages_->addWidget(none_);
    pages_->addWidget(text_);
    pages_->addWidget(line_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(pages_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(text_, &TextObjectForm::edited, this, &PropertiesPanel::apply);
    connect(line_, &LineObjectForm::edited, this, &PropertiesPanel::apply);
    connect(&scene_, &DesignScene::selectionChanged, this, [this] {
        // The order matters: commitPending() sends the typed text through apply() to the object
        // named by shown_, and refresh() then replaces both that name and the form's contents.
        commitPending();
        refresh();
    });
    connect(&document_, &DesignDocument::objectChanged, this, &PropertiesPanel::refresh);
    // A move changes neither what is selected nor how many: only the object
    // the forms show needs them again. A nudge of every object sends one of
    // these per object.
    connect(&document_, &DesignDocument::objectPlaced, this, [this](const QString& name) {
        if (!shown_.empty() && name == QString::fromStdString(shown_))
            refresh();
    });
    connect(&document_, &DesignDocument::objectRemoved, this, &PropertiesPanel::refresh);
    connect(&document_, &DesignDocument::layoutReset, this, &PropertiesPanel::refresh);
    connect(&document_, &DesignDocument::bandsChanged, this, &PropertiesPanel::refresh);
    refresh();
}

void PropertiesPanel::refresh() {
    const DesignScene::SelectedObjects selected = scene_.selectedObjects();
    // The object is looked up anew each time and no pointer to it is kept, so a removed object
    // cannot be left behind here. A name the document does not know shows the label page as well.
    const ReportObject* object = selected.sole ? document_.object(selected.sole->name()) : nullptr;
    if (!object) {
        // With no name here, apply() drops whatever a form may still send.
        shown_.clear();
        none_->setText(selected.count == 0 ? QStringLiteral("Nenhum objeto selecionado")
                                           : QStringLiteral("%1 objetos selecionados").arg(selected.count));
        pages_->setCurrentWidget(none_);
        return;
    }
    shown_ = selected.sole->name();
    if (const auto* text = std::get_if<TextObject>(object)) {
        text_->show(*text, document_.report());
        pages_->setCurrentWidget(text_);
    } else {
        // What is not a text is taken to be a line; std::get throws for any other kind, so a new
        // kind needs its own branch and form.
        line_->show(std::get<LineObject>(*object));
        pages_->setCurrentWidget(line_);
    }
}

void PropertiesPanel::apply(const ReportObject& after, const QString& what) {
    // Looked up by the name shown, not by the name in the edit, which differs when the edit is a
    // rename.
    const ReportObject* before = shown_.empty() ? nullptr : document_.object(shown_);
    if (!before)
        return;
    const std::string& newName = reports::objectName(after);
    // Only a changed name is checked, so an edit that leaves the name alone is not measured
    // against the object's own entry.
    if (newName != shown_ && (newName.empty() || document_.nameInUse(newName))) {
        userMessages().showMessage(MessageKind::Warning, designerTitle().toStdString(),
                                   newName.empty() ? std::string("Dê um nome ao objeto.")
                                                   : "O nome " + newName + " já está em uso.");
        // Puts the document's name back into the form after a refused one.
        refresh();
        return;
    }
    // The command takes both states by value, so it no longer depends on the document's object
    // once push() runs its redo().
    document_.undoStack().push(new EditObjectCommand(document_, *before, after, what));
}

void PropertiesPanel::editText() {
    if (pages_->currentWidget() == text_)
        text_->focusText();
}

void PropertiesPanel::commitPending() {
    if (pages_->currentWidget() == text_)
        text_->commitText();
}

} // namespace kestros::reports
