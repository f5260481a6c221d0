#pragma once

#include "PostingWorld.h"
#include "posting/widgets/ULancamentos.h"
#include "support/MessageRecorder.h"

#include <QComboBox>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestros::test {

// The posting window opened over the posting world, shown and active on the
// offscreen platform, driven like a user drives it: keys into the focused
// control, mouse clicks on buttons and list items. Errors its events report
// are kept, as are the messages a user would have been shown.
class PostingWindowTest : public ::testing::Test {
protected:
    explicit PostingWindowTest(Where where = Where::Embedded) : world(where) {}
    void SetUp() override;
    void TearDown() override;

public: // the hands below are used by the tables of cases too

    // Opens and shows the window (opening steps up to the modal show).
    TFormLancamentos& open();

    template <typename W>
    W& control(const char* name) const {
        W* w = window->findChild<W*>(QString::fromUtf8(name));
        if (w == nullptr)
            throw std::runtime_error(std::string("no control ") + name);
        return *w;
    }
    QString focused() const; // object name of the control with the focus

    // The user's hands.
    void focusOn(const char* name);
    void type(const char* name, const QString& text); // focuses, then types
    void typeHere(const QString& text);                // into the focused control
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier); // into the focused control
    void pick(const char* comboName, int index);      // through the drop-down, by mouse
    void pick(const char* comboName, const QString& item);
    void click(const char* buttonName);

    // Fills every field of an entry that passes all checks: payee 7 by code,
    // history, the leaf 2.01.1, movement CAIXA GERAL, amount 150,00, a document.
    void fillValidEntry(const QString& document = QStringLiteral("NF 1"));

    std::vector<std::string> shownTexts() const;

    PostingWorld world;
    std::unique_ptr<PostingRig> rig;
    MessageRecorder messages;
    std::vector<std::string> reported;
    std::unique_ptr<TFormLancamentos> window;
};

std::vector<std::string> itemsOf(const QComboBox& combo);

} // namespace kestros::test
