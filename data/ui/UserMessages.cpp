/*
 * Routes messages to an installed sink, or to standard error when there is none. Both go through
 * userMessages(), which looks at the slot on each call, so installing a sink affects the next
 * message.
 */
#include "data/ui/UserMessages.h"

#include <cstdio>

namespace kestros {
namespace {

class StderrMessages final : public UserMessages {
public:
    void showMessage(MessageKind, const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    Answer ask(const std::string& title, const std::string& text, QuestionButtons buttons) override {
        const Answer answer = unattendedAnswer(buttons);
        // unattendedAnswer() gives only Cancel or No, so two words cover it.
        std::fprintf(stderr, "%s: %s (%s)\n", title.c_str(), text.c_str(), answer == Answer::Cancel ? "Cancelar" : "Não");
        return answer;
    }
};

StderrMessages& fallback() {
    static StderrMessages sink;
    return sink;
}

// Returns the slot itself by reference, so installUserMessages() can assign to it; storing null
// brings the fallback back.
UserMessages*& installed() {
    static UserMessages* sink = nullptr;
    return sink;
}

} // namespace

Answer unattendedAnswer(QuestionButtons buttons) {
    return buttons == QuestionButtons::YesNoCancel ? Answer::Cancel : Answer::No;
}

Answer UserMessages::ask(const std::string&, const std::string&, QuestionButtons buttons) {
    return unattendedAnswer(buttons);
}

UserMessages& userMessages() { return installed() ? *installed() : fallback(); }

void installUserMessages(UserMessages* sink) { installed() = sink; }

} // namespace kestros
