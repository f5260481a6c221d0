#include "data/remote/ErrorPage.h"

#include "data/format/MarkupText.h"
#include "data/table/Blanks.h"

namespace kestros::remote {

bool isErrorPage(std::string_view reply) { return reply.find(kErrorPageTitle) != std::string_view::npos; }

std::string extractServerMessage(std::string_view reply) {
    const std::size_t open = reply.find(kMessageOpen);
    if (open == std::string_view::npos)
        return {};
    const std::string_view tail = trimBlanksAndControls(reply.substr(open)).substr(kMessageOpen.size());
    const std::size_t close = tail.find(kMessageClose);
    if (close == std::string_view::npos)
        return {};
    return decodeHtmlEntities(tail.substr(0, close));
}

std::string decodeHtmlEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        // The loop's own ++i passes the last character of the entity, so each branch skips one
        // less than the entity's length.
        if (rest.starts_with("&amp;")) {
            out += '&';
            i += 4;
        } else if (rest.starts_with("&lt;")) {
            out += '<';
            i += 3;
        } else if (rest.starts_with("&gt;")) {
            out += '>';
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    appendMarkupEscaped(out, text, MarkupEscape::Content);
    return out;
}

std::string buildErrorPage(std::string_view message) {
    std::string page;
    page += "<HTML><HEAD>";
    page += kErrorPageTitle;
    page += "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></HEAD>\r\n<BODY>\r\n";
    // The markers go in unescaped because extractServerMessage searches for them literally.
    page += kMessageOpen;
    page += escapeHtml(message);
    page += kMessageClose;
    page += "\r\n</BODY></HTML>\r\n";
    return page;
}

} // namespace kestros::remote
