/*
 * Lets the user edit one text object through a column of controls. show() stores the object and
 * fills the controls with their signals blocked; a control the user changes copies that object,
 * alters the copy and passes it to hand(), which emits it if it differs. The stored object itself
 * changes only at the next show(), so it stays as last shown even when an edit is refused. Typed
 * text is held back until the editor loses focus or commitText() is called.
 */
#include "reports/widgets/designer/panels/TextObjectForm.h"

#include "reports/engine/QtFonts.h"
#include "reports/model/Units.h"
#include "reports/widgets/designer/panels/BoxFields.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace kestros::reports {
namespace {

constexpr double kWidestFrameLine = 100;

// QComboBox::activated comes from the user alone; the blocker also keeps the index change signals
// quiet.
void setIndex(QComboBox* box, int index) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
}

// toggled fires for changes made in code too. Unblocked, filling the form would send edits while
// other controls still show the previous object.
void setChecked(QCheckBox* box, bool on) {
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

// The box rounds to its two decimals, so an unblocked valueChanged would hand back 1.23 for a
// stored 1.234 merely by showing it.
void setSpin(QDoubleSpinBox* spin, double value) {
    const QSignalBlocker quiet(spin);
    spin->setValue(value);
}

// The order of the texts matters to callers that cast an item's index to an enum value.
QComboBox* choices(QWidget* parent, const char* name, std::initializer_list<const char*> texts) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const char* t : texts)
        box->addItem(QString::fromUtf8(t));
    return box;
}

QCheckBox* check(QWidget* parent, const char* name, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

TextObjectForm::TextObjectForm(QWidget* parent) : QWidget(parent) {
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    box_ = new BoxFields(*form, this);
    // The connections keep a reference to object_ and read it when an edit arrives, so they start
    // from the object shown at that moment. Being a member, it lasts as long as the form.
    forwardBoxEdits(*box_, this, object_, &TextObjectForm::hand);
    buildTextRows(*form);
    buildFontRows(*form);
    buildLayoutRows(*form);
    buildFrameRows(*form);
    buildFormatRows(*form);
}

void TextObjectForm::buildTextRows(QFormLayout& form) {
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("objectText"));
    text_->setTabChangesFocus(true);
    text_->setMaximumHeight(90);
    // QPlainTextEdit has no signal for finished editing, so eventFilter() watches for its loss of
    // focus. Tab leaves the editor and thereby commits the text too.
    text_->installEventFilter(this);
    form.addRow(QStringLiteral("Texto"), text_);
    style_ = new QComboBox(this);
    style_->setObjectName(QStringLiteral("objectStyle"));
    form.addRow(QStringLiteral("Estilo"), style_);
    // Item 0 stands for no style and gives an empty name. The object's own font and frame are
    // dropped because they would hide those of the style; choosing the current style again
    // therefore also clears them.
    connect(style_, &QComboBox::activated, this, [this](int index) {
        TextObject t = object_;
        t.style = index <= 0 ? std::string() : style_->itemText(index).toStdString();
        t.font.reset();
        t.frame.reset();
        hand(std::move(t), QStringLiteral("estilo"));
    });
}

void TextObjectForm::buildFontRows(QFormLayout& form) {
    family_ = new QFontComboBox(this);
    family_->setObjectName(QStringLiteral("fontFamily"));
    form.addRow(QStringLiteral("Fonte"), family_);
    connect(family_, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        TextObject t = object_;
        // font() gives the font in effect, inherited or not. The first change makes a full copy of
        // it the object's own: a new family on a bold style font stays bold, but the style's font
        // no longer counts for this object.
        t.font = font();
        t.font->family = f.family().toStdString();
        hand(std::move(t), QStringLiteral("fonte"));
    });
    size_ = unitSpin(this, 1, 750);
    size_->setObjectName(QStringLiteral("fontSize"));
    size_->setSuffix(QStringLiteral(" pt"));
    form.addRow(QStringLiteral("Tamanho"), size_);
    connect(size_, &QDoubleSpinBox::valueChanged, this, [this](double points) {
        TextObject t = object_;
        t.font = font();
        // The box works in points and the object in report units; show() multiplies by the same
        // factor on the way back.
        t.font->size = points / kPointsPerUnit;
        hand(std::move(t), QStringLiteral("tamanho da fonte"));
    });
    auto* styleRow = new QGridLayout;
    bold_ = check(this, "fontBold", "Negrito");
    italic_ = check(this, "fontItalic", "Itálico");
    underline_ = check(this, "fontUnderline", "Sublinhado");
    int cell = 0;
    for (QCheckBox* c : {bold_, italic_, underline_}) {
        // Two to a row: cells 0, 1 and 2 land at (0,0), (0,1) and (1,0).
        styleRow->addWidget(c, cell / 2, cell % 2);
        ++cell;
        // Reads all three boxes, so one handler serves each of them. This relies on show() setting
        // them with signals blocked, or it would read a half-filled row.
        connect(c, &QCheckBox::toggled, this, [this] {
            TextObject t = object_;
            t.font = font();
            t.font->bold = bold_->isChecked();
            t.font->italic = italic_->isChecked();
            t.font->underline = underline_->isChecked();
            hand(std::move(t), QStringLiteral("fonte"));
        });
    }
    form.addRow(QString(), styleRow);
    colour_ = new QPushButton(QStringLiteral("Cor do texto…"), this);
    colour_->setObjectName(QStringLiteral("fontColour"));
    // In a dialog every push button answers Enter; this one must not, or
    // Enter in any box of the designer would open the colours.
    colour_->setAutoDefault(false);
    form.addRow(QString(), colour_);
    connect(colour_, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(qtColour(font().colour), this, QStringLiteral("Cor do texto"));
        // A cancelled dialog returns an invalid colour. The object is copied only after the dialog
        // closes, so the edit builds on what the form shows by then.
        if (!c.isValid())
            return;
        TextObject t = object_;
        t.font = font();
        t.font->colour = Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                             static_cast<std::uint8_t>(c.blue())};
        hand(std::move(t), QStringLiteral("cor do texto"));
    });
}

void TextObjectForm::buildLayoutRows(QFormLayout& form) {
    hAlign_ = choices(this, "horizontalAlignment", {"Esquerda", "Direita", "Centro"}); // in HAlign's order
    vAlign_ = choices(this, "verticalAlignment", {"Topo", "Meio", "Base"});           // in VAlign's order
    form.addRow(QStringLiteral("Alinhamento"), hAlign_);
    form.addRow(QStringLiteral("Vertical"), vAlign_);
    connect(hAlign_, &QComboBox::activated, this, [this](int i) {
        TextObject t = object_;
        // The item index is the stored enum value, here and in the vertical box, and show() casts
        // it back. Reordering the items alone would change what gets stored.
        t.hAlign = static_cast<HAlign>(i);
        hand(std::move(t), QStringLiteral("alinhamento"));
    });
    connect(vAlign_, &QComboBox::activated, this, [this](int i) {
        TextObject t = object_;
        t.vAlign = static_cast<VAlign>(i);
        hand(std::move(t), QStringLiteral("alinhamento"));
    });
    wordWrap_ = check(this, "wordWrap", "Quebrar linhas");
    autoWidth_ = check(this, "autoWidth", "Largura automática");
    form.addRow(QString(), wordWrap_);
    form.addRow(QString(), autoWidth_);
    connect(wordWrap_, &QCheckBox::toggled, this, [this](bool on) {
        TextObject t = object_;
        t.wordWrap = on;
        hand(std::move(t), QStringLiteral("quebra de linhas"));
    });
    connect(autoWidth_, &QCheckBox::toggled, this, [this](bool on) {
        TextObject t = object_;
        t.autoWidth = on;
        hand(std::move(t), QStringLiteral("largura automática"));
    });
    // These five must stay in BandAnchor's order as well: choosing "Direita", item 2, stores the
    // enum value 2.
    anchor_ = choices(this, "anchor", {"Nenhuma", "Esquerda", "Direita", "Centro", "Largura da banda"});
    form.addRow(QStringLiteral("Ancoragem"), anchor_);
    connect(anchor_, &QComboBox::activated, this, [this](int i) {
        TextObject t = object_;
        t.anchor = static_cast<BandAnchor>(i);
        hand(std::move(t), QStringLiteral("ancoragem"));
    });
}

void TextObjectForm::buildFrameRows(QFormLayout& form) {
    auto* row = new QGridLayout;
    // The order top, bottom, left, right is shared by the names, the texts, sides_ and the line
    // arrays in the handler below and in show(); they have to change together.
    const char* names[4] = {"frameTop", "frameBottom", "frameLeft", "frameRight"};
    const char* texts[4] = {"Superior", "Inferior", "Esquerda", "Direita"};
    for (int i = 0; i < 4; ++i) {
        sides_[i] = check(this, names[i], texts[i]);
        row->addWidget(sides_[i], i / 2, i % 2);
    }
    auto* frameLabel = new QLabel(QStringLiteral("Moldura"), this);
    frameLabel->setBuddy(sides_[0]);
    form.addRow(frameLabel, row);
    frameWidth_ = unitSpin(this, 0, kWidestFrameLine);
    frameWidth_->setObjectName(QStringLiteral("frameWidth"));
    form.addRow(QStringLiteral("Espessura"), frameWidth_);
    const auto apply = [this] {
        TextObject t = object_;
        // Starts from the frame in effect, so whatever the controls do not cover, such as the line
        // colours, is carried over into the object's own frame.
        Frame f = frame();
        FrameLine* lines[4] = {&f.top, &f.bottom, &f.left, &f.right};
        for (int i = 0; i < 4; ++i) {
            lines[i]->visible = sides_[i]->isChecked();
            // One thickness serves all four sides, hidden ones included: 2 with only the top
            // ticked stores width 2 everywhere, and a side ticked later already has it.
            lines[i]->width = frameWidth_->value();
        }
        t.frame = f;
        hand(std::move(t), QStringLiteral("moldura"));
    };
    for (QCheckBox* c : sides_)
        connect(c, &QCheckBox::toggled, this, apply);
    connect(frameWidth_, &QDoubleSpinBox::valueChanged, this, apply);
}

void TextObjectForm::buildFormatRows(QFormLayout& form) {
    formatKind_ = choices(this, "formatKind", {"Nenhum", "Número", "Data e hora"}); // in FormatKind's order
    form.addRow(QStringLiteral("Formato"), formatKind_);
    pattern_ = new QComboBox(this);
    pattern_->setObjectName(QStringLiteral("formatPattern"));
    // Has to precede the use of lineEdit() below, which is null while the box is not editable.
    pattern_->setEditable(true);
    pattern_->addItems({QStringLiteral("%2.2n"), QStringLiteral("#,##0.00"), QStringLiteral("%d"),
                        QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yyyy hh:nn"), QStringLiteral("hh:nn:ss")});
    form.addRow(QStringLiteral("Máscara"), pattern_);
    connect(formatKind_, &QComboBox::activated, this, [this](int i) {
        TextObject t = object_;
        t.format.kind = static_cast<FormatKind>(i);
        // Choosing no format also discards the mask, so none stays behind on an object that has no
        // use for it.
        if (t.format.kind == FormatKind::None)
            t.format = DisplayFormat{};
        hand(std::move(t), QStringLiteral("formato"));
    });
    // editingFinished comes on Enter and again when the focus leaves, so the same mask can arrive
    // twice. The comparison drops the repeat once the form shows the changed object.
    const auto patternEdited = [this] {
        TextObject t = object_;
        t.format.pattern = pattern_->currentText().toStdString();
        if (t.format.pattern != object_.format.pattern)
            hand(std::move(t), QStringLiteral("formato"));
    };
    connect(pattern_->lineEdit(), &QLineEdit::editingFinished, this, patternEdited);
    connect(pattern_, &QComboBox::activated, this, patternEdited);
}

// The font in effect: the object's own, else its style's, else the report's default.
// TextObjectItem::adopt() picks in the same order, so form and canvas agree. Before the first
// show() there is no report, and a plain FontSpec results.
FontSpec TextObjectForm::font() const {
    if (object_.font)
        return *object_.font;
    const TextStyle* style = object_.style.empty() || !report_ ? nullptr : findStyle(*report_, object_.style);
    return style ? style->font : report_ ? report_->defaultFont : FontSpec{};
}

// Works like font(), except that the last resort is an empty frame, as the report has no default
// one.
Frame TextObjectForm::frame() const {
    if (object_.frame)
        return *object_.frame;
    const TextStyle* style = object_.style.empty() || !report_ ? nullptr : findStyle(*report_, object_.style);
    return style ? style->frame : Frame{};
}

// Dropping an unchanged object keeps empty steps off the undo stack. The parameter is a copy, so a
// receiver may call show() and replace object_ while the signal is still being handled.
void TextObjectForm::hand(TextObject after, const QString& what) {
    if (after != object_)
        emit edited(std::move(after), what);
}

void TextObjectForm::show(const TextObject& object, const Report& report) {
    // Both are set before any control is filled, because font() and frame() read them. Only the
    // address of the report is kept, so it must outlive its use here.
    object_ = object;
    report_ = &report;
    box_->show(object.name, object.box);
    {
        const QSignalBlocker quiet(text_);
        // setPlainText() moves the cursor to the start and clears the editor's undo history, so an
        // untouched, equal text is left alone. Typed text not yet committed is overwritten.
        if (text_->toPlainText() != QString::fromStdString(object.text) || text_->document()->isModified())
            text_->setPlainText(QString::fromStdString(object.text));
        text_->document()->setModified(false);
    }
    {
        const QSignalBlocker quiet(style_);
        style_->clear();
        style_->addItem(QStringLiteral("(nenhum)"));
        for (const TextStyle& s : report.styles)
            style_->addItem(QString::fromStdString(s.name));
        // findText() gives -1 for a style the report does not have, which becomes item 0.
        style_->setCurrentIndex(std::max(0, style_->findText(QString::fromStdString(object.style))));
        // An empty name could match a style whose own name is empty, so it goes to item 0
        // explicitly.
        if (object.style.empty())
            style_->setCurrentIndex(0);
    }
    const FontSpec f = font();
    {
        const QSignalBlocker quiet(family_);
        family_->setCurrentFont(QFont(QString::fromStdString(f.family)));
    }
    setSpin(size_, f.size * kPointsPerUnit);
    setChecked(bold_, f.bold);
    setChecked(italic_, f.italic);
    setChecked(underline_, f.underline);
    setIndex(hAlign_, static_cast<int>(object.hAlign));
    setIndex(vAlign_, static_cast<int>(object.vAlign));
    setChecked(wordWrap_, object.wordWrap);
    setChecked(autoWidth_, object.autoWidth);
    setIndex(anchor_, static_cast<int>(object.anchor));
    const Frame fr = frame();
    const FrameLine* lines[4] = {&fr.top, &fr.bottom, &fr.left, &fr.right};
    // The single box shows the last visible side's width: top 2 and left 3 give 3. With no side
    // visible it shows 1, which the next tick then stores.
    double width = 1;
    for (int i = 0; i < 4; ++i) {
        setChecked(sides_[i], lines[i]->visible);
        if (lines[i]->visible)
            width = lines[i]->width;
    }
    setSpin(frameWidth_, width);
    setIndex(formatKind_, static_cast<int>(object.format.kind));
    {
        const QSignalBlocker quiet(pattern_);
        // Sets the edit line only, so a mask that is not in the list shows as it is.
        pattern_->setEditText(QString::fromStdString(object.format.pattern));
    }
}

void TextObjectForm::commitText() {
    if (!text_->document()->isModified())
        return;
    // Cleared before handing on, so a second call during the handling, from a focus loss for
    // instance, finds nothing to do. Text typed back to what it was is dropped by hand().
    text_->document()->setModified(false);
    TextObject t = object_;
    t.text = text_->toPlainText().toStdString();
    hand(std::move(t), QStringLiteral("texto"));
}

void TextObjectForm::focusText() {
    text_->setFocus();
    // With everything selected, typing replaces the old text at once.
    text_->selectAll();
}

bool TextObjectForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::FocusOut)
        commitText();
    // The event is only observed: the base class lets it through, and the editor still handles its
    // own loss of focus.
    return QWidget::eventFilter(watched, event);
}

} // namespace kestros::reports
