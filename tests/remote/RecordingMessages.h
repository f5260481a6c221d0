#pragma once

#include "data/ui/UserMessages.h"

#include <string>
#include <vector>

namespace kestros::test {

// Keeps the message boxes the code under test shows, instead of showing them;
// installed for its lifetime.
class RecordingMessages final : public UserMessages {
public:
    struct Box {
        MessageKind kind;
        std::string title;
        std::string text;
    };
    RecordingMessages() { installUserMessages(this); }
    ~RecordingMessages() override { installUserMessages(nullptr); }
    void showMessage(MessageKind kind, const std::string& title, const std::string& text) override {
        boxes.push_back({kind, title, text});
    }
    std::vector<Box> boxes;
};

} // namespace kestros::test
