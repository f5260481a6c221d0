#include "data/ui/UserMessages.h"

#include <cstdio>

namespace kestros {
namespace {

class StderrMessages final : public UserMessages {
public:
    void showMessage(MessageKind, const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
};

StderrMessages& fallback() {
    static StderrMessages sink;
    return sink;
}

UserMessages*& installed() {
    static UserMessages* sink = nullptr;
    return sink;
}

} // namespace

UserMessages& userMessages() { return installed() ? *installed() : fallback(); }

void installUserMessages(UserMessages* sink) { installed() = sink; }

} // namespace kestros
