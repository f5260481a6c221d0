#pragma once

#include "data/ui/UserMessages.h"

#include <deque>
#include <string>
#include <vector>

namespace kestros::test {

// Installs itself as the process's message sink for its lifetime and keeps
// what a user would have been shown and asked. Questions take their answers
// from `answers`, first to last; once they run out, a question gets the answer
// of nobody being there (unattendedAnswer), and the test sees it in `asked`.
class MessageRecorder : public UserMessages {
public:
    struct Shown {
        MessageKind kind;
        std::string title;
        std::string text;
    };
    struct Asked {
        std::string title;
        std::string text;
        QuestionButtons buttons;
        Answer answer;
    };

    MessageRecorder() { installUserMessages(this); }
    ~MessageRecorder() override { installUserMessages(nullptr); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void showMessage(MessageKind kind, const std::string& title, const std::string& text) override {
        shown.push_back({kind, title, text});
    }

    Answer ask(const std::string& title, const std::string& text, QuestionButtons buttons) override {
        Answer answer = unattendedAnswer(buttons);
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        asked.push_back({title, text, buttons, answer});
        return answer;
    }

    std::vector<Shown> shown;
    std::deque<Answer> answers;
    std::vector<Asked> asked;
};

} // namespace kestros::test
