#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

#include <array>

namespace kestros {

// A date picker that takes a date typed as the workstation writes it. The
// digits fill day, month and year in the order the workstation shows them,
// each part moving on to the next once it is full (01122026) or when a
// separator is typed (1/12/2026). The first digit after the picker gets the
// focus starts a whole new date, so typing over the shown date replaces it; a
// click inside a picker that has the focus starts at the part clicked. Tab
// leaves the picker instead of stepping through its parts, Escape gives back
// the date from before the typing, and a typed date that does not exist
// (31/02) is refused with a beep. The calendar drop-down and the arrow keys
// work as usual; the mouse wheel changes the date only while the picker has
// the focus.
//
// Its display format is the workstation's short date with two-digit day and
// month and a four-digit year.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // True while the user is typing a date that is not complete yet.
    bool isTyping() const { return typing_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typeDigit(QChar digit);
    void typeSeparator();
    void eraseDigit();
    void showTyped();
    void finishTyping();
    void cancelTyping();
    struct Parts {
        int year, month, day;
    };
    // The typed parts over those of the date before; not checked.
    Parts typedParts() const;
    int partWidth(int part) const;
    QString& typedPart() { return typed_[static_cast<std::size_t>(part_)]; }
    int partOfSection(Section section) const;

    bool typing_ = false;
    bool fresh_ = true;          // the next digit starts a whole date
    bool pressGivesFocus_ = false;
    QDate before_;               // the date when the typing began
    int part_ = 0;               // index of the part being typed, in display order
    std::array<QString, 3> typed_;
};

} // namespace kestros
