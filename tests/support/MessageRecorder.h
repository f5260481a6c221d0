#pragma once

#include "data/ui/UserMessages.h"

#include <string>
#include <vector>

namespace kestros::test {

// Installs itself as the process's message sink for its lifetime and keeps
// what a user would have been shown.
class MessageRecorder : public UserMessages {
public:
    struct Shown {
        MessageKind kind;
        std::string title;
        std::string text;
    };

    MessageRecorder() { installUserMessages(this); }
    ~MessageRecorder() override { installUserMessages(nullptr); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void showMessage(MessageKind kind, const std::string& title, const std::string& text) override {
        shown.push_back({kind, title, text});
    }

    std::vector<Shown> shown;
};

} // namespace kestros::test
