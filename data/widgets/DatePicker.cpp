#include "data/widgets/DatePicker.h"

#include "data/widgets/WheelNeedsFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

#include <algorithm>

namespace kestros {
namespace {

constexpr const char* kFallbackFormat = "dd/MM/yyyy";

// The workstation's short date with every part at its full width, so each
// part takes a fixed number of digits.
QString fullWidthShortFormat() {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    QString out;
    int parts = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == QLatin1Char('d') && run <= 2) {
            out += QStringLiteral("dd");
            ++parts;
        } else if (c == QLatin1Char('M') && run <= 2) {
            out += QStringLiteral("MM");
            ++parts;
        } else if (c == QLatin1Char('y')) {
            out += QStringLiteral("yyyy");
            ++parts;
        } else if (c.isLetter() || c == QLatin1Char('\'')) {
            return QString::fromLatin1(kFallbackFormat); // names of days or months, quoted text
        } else {
            out += QString(run, c);
        }
        i += run;
    }
    return parts == 3 ? out : QString::fromLatin1(kFallbackFormat);
}

bool isSeparatorKey(const QString& text) {
    return text == QLatin1String("/") || text == QLatin1String("-") || text == QLatin1String(".");
}

} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(fullWidthShortFormat());
    WheelNeedsFocus::install(*this);
    // Clicks land on the inner text box, not on the picker.
    lineEdit()->installEventFilter(this);
}

int DatePicker::partWidth(int part) const { return sectionAt(part) == YearSection ? 4 : 2; }

int DatePicker::partOfSection(Section section) const {
    for (int i = 0; i < sectionCount(); ++i)
        if (sectionAt(i) == section)
            return i;
    return 0;
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = event->text();
    if (plain && text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
        typeDigit(text[0]);
        event->accept();
        return;
    }
    if (plain && isSeparatorKey(text)) {
        typeSeparator();
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        eraseDigit();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (typing_) {
            cancelTyping();
            event->accept();
            return;
        }
        break;
    default:
        // Arrows, Enter, the calendar keys: the date typed so far stands first.
        finishTyping();
        break;
    }
    QDateEdit::keyPressEvent(event);
}

void DatePicker::typeDigit(QChar digit) {
    if (!typing_) {
        typing_ = true;
        before_ = date();
        typed_ = {};
        part_ = fresh_ ? 0 : partOfSection(currentSection());
    }
    typedPart() += digit;
    if (typedPart().size() < partWidth(part_)) {
        showTyped();
        return;
    }
    if (part_ + 1 < sectionCount()) {
        ++part_;
        showTyped();
        return;
    }
    finishTyping();
}

void DatePicker::typeSeparator() {
    // Right after a part filled up the picker has moved on already.
    if (!typing_ || typedPart().isEmpty() || part_ + 1 >= sectionCount())
        return;
    ++part_;
    showTyped();
}

void DatePicker::eraseDigit() {
    if (!typing_)
        return;
    if (typedPart().isEmpty() && part_ > 0)
        --part_;
    typedPart().chop(1);
    showTyped();
}

DatePicker::Parts DatePicker::typedParts() const {
    Parts p{before_.year(), before_.month(), before_.day()};
    for (int i = 0; i < sectionCount(); ++i) {
        const QString& t = typed_[static_cast<std::size_t>(i)];
        if (t.isEmpty())
            continue;
        const int n = t.toInt();
        switch (sectionAt(i)) {
        case DaySection:
            p.day = n;
            break;
        case MonthSection:
            p.month = n;
            break;
        case YearSection:
            // Two digits name a year of this century; one or three are no year yet.
            if (t.size() == 4)
                p.year = n;
            else if (t.size() == 2)
                p.year = 2000 + n;
            break;
        default:
            break;
        }
    }
    return p;
}

void DatePicker::showTyped() {
    // What has been typed, the parts still to come taken from the date before,
    // kept inside the calendar: a half-typed month 1 of a 31st shows as a
    // date, not as an error.
    const Parts p = typedParts();
    const int year = std::clamp(p.year, 1, 9999);
    const int month = std::clamp(p.month, 1, 12);
    const int day = std::clamp(p.day, 1, QDate(year, month, 1).daysInMonth());
    {
        // Half-typed dates are not the user's choice yet; only the finished
        // one is announced.
        const QSignalBlocker quiet(this);
        setDate(QDate(year, month, day));
    }
    setSelectedSection(sectionAt(part_));
}

void DatePicker::finishTyping() {
    if (!typing_)
        return;
    typing_ = false;
    fresh_ = true;
    const Parts p = typedParts();
    const QDate typed(p.year, p.month, p.day);
    {
        const QSignalBlocker quiet(this);
        setDate(before_);
    }
    if (typed.isValid() && typed >= minimumDate() && typed <= maximumDate())
        setDate(typed);
    else
        QApplication::beep();
    if (hasFocus())
        lineEdit()->selectAll();
}

void DatePicker::cancelTyping() {
    typing_ = false;
    fresh_ = true;
    // Back to the date the user had: nothing changed for anyone listening.
    const QSignalBlocker quiet(this);
    setDate(before_);
    lineEdit()->selectAll();
}

void DatePicker::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    fresh_ = true;
    pressGivesFocus_ = event->reason() == Qt::MouseFocusReason;
    lineEdit()->selectAll();
}

void DatePicker::focusOutEvent(QFocusEvent* event) {
    finishTyping();
    QDateEdit::focusOutEvent(event);
}

void DatePicker::mousePressEvent(QMouseEvent* event) {
    // The calendar button: the date typed so far stands first.
    finishTyping();
    QDateEdit::mousePressEvent(event);
}

bool DatePicker::focusNextPrevChild(bool next) {
    // Tab leaves the picker; stepping through its parts is what typing does.
    finishTyping();
    return QWidget::focusNextPrevChild(next);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonPress) {
            if (pressGivesFocus_) {
                pressGivesFocus_ = false;
            } else {
                finishTyping();
                fresh_ = false; // typing starts at the part clicked
            }
        } else if (event->type() == QEvent::MouseButtonRelease && fresh_) {
            // The click that brought the focus shows that typing replaces the date.
            lineEdit()->selectAll();
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace kestros
