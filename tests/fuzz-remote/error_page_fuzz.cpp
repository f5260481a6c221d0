// Feeds arbitrary bytes to the reading of the web server's error page. Any reply
// must be read without a crash, and a reply without the opening marker must give
// no message. The input is also taken as a server message (after a prefix the
// first byte sizes): the page written for it, behind any text that holds no
// opening marker, must be recognised and give the message back exactly; and
// escaping then unescaping any text must give it back too.

#include "data/remote/ErrorPage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace kestros::remote;

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "error_page_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Any reply at all.
    const std::string anyMessage = extractServerMessage(input);
    if (input.find(kMessageOpen) == std::string_view::npos && !anyMessage.empty())
        finding("a message was found without the opening marker");
    (void)isErrorPage(input);

    if (size == 0)
        return 0;
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const std::string_view prefix = input.substr(1, split);
    const std::string_view message = input.substr(1 + split);

    if (decodeHtmlEntities(escapeHtml(message)) != message)
        finding("escaping and unescaping changed a text");
    const std::string escaped = escapeHtml(message);
    if (escaped.find('<') != std::string::npos || escaped.find('>') != std::string::npos)
        finding("an escaped message can still hold markup");

    const std::string page = buildErrorPage(message);
    if (!isErrorPage(page))
        finding("a page we wrote is not recognised");
    if (extractServerMessage(page) != message)
        finding("a page we wrote does not give its message back");

    // Whatever comes before the page (a proxy's banner, rows already sent) does
    // not change the message, unless it holds an opening marker of its own.
    const std::string behind = std::string(prefix) + page;
    if (behind.find(kMessageOpen) >= prefix.size() && extractServerMessage(behind) != message)
        finding("text before the page changed its message");
    return 0;
}
