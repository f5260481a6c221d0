#pragma once

#include "reports/model/Report.h"

#include <QWidget>

class QCheckBox;
class QFormLayout;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QPlainTextEdit;
class QPushButton;

namespace kestros::reports {

class BoxFields;

// The properties of a text object (or a frame): name and box, text, style,
// font, alignment, frame sides, display format. Each change is handed on as
// the whole object as it would be after it; the panel makes it a command.
// Changing the font or the frame of an object that takes them from its style
// gives it a font or frame of its own; choosing a style drops them again.
class TextObjectForm : public QWidget {
    Q_OBJECT
public:
    explicit TextObjectForm(QWidget* parent = nullptr);

    void show(const TextObject& object, const Report& report);
    const TextObject& object() const { return object_; }
    // The text box's text, if the user changed it since it was shown.
    void commitText();
    void focusText();

signals:
    void edited(const kestros::reports::ReportObject& after, const QString& what);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTextRows(QFormLayout& form);
    void buildFontRows(QFormLayout& form);
    void buildLayoutRows(QFormLayout& form);
    void buildFrameRows(QFormLayout& form);
    void buildFormatRows(QFormLayout& form);
    void hand(TextObject after, const QString& what);
    FontSpec font() const;   // as the object prints now
    Frame frame() const;

    TextObject object_;
    const Report* report_ = nullptr;
    BoxFields* box_;
    QPlainTextEdit* text_;
    QComboBox* style_;
    QFontComboBox* family_;
    QDoubleSpinBox* size_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* underline_;
    QPushButton* colour_;
    QComboBox* hAlign_;
    QComboBox* vAlign_;
    QCheckBox* wordWrap_;
    QCheckBox* autoWidth_;
    QComboBox* anchor_;
    QCheckBox* sides_[4];
    QDoubleSpinBox* frameWidth_;
    QComboBox* formatKind_;
    QComboBox* pattern_;
};

} // namespace kestros::reports
