#pragma once

#include "reports/model/ReportObject.h"

#include <QWidget>

#include <string>

class QLabel;
class QStackedWidget;

namespace kestros::reports {

class DesignDocument;
class DesignScene;
class LineObjectForm;
class TextObjectForm;

// The properties of the one selected object, kept in step with the document
// (an undo shows at once). Every change the user makes is one undo command.
class PropertiesPanel : public QWidget {
    Q_OBJECT
public:
    PropertiesPanel(DesignDocument& document, DesignScene& scene, QWidget* parent = nullptr);

    // Puts the cursor in the text of the selected text object.
    void editText();
    // Hands on a text still being typed, before the selection or the file
    // changes under it.
    void commitPending();

private:
    void refresh();
    void apply(const ReportObject& after, const QString& what);

    DesignDocument& document_;
    DesignScene& scene_;
    QStackedWidget* pages_;
    QLabel* none_;
    TextObjectForm* text_;
    LineObjectForm* line_;
    std::string shown_; // the object the forms show, or empty
};

} // namespace kestros::reports
