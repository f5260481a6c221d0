#pragma once

#include <string>
#include <string_view>

// The page the application web server answers when a statement fails. The
// module recognises it by its title and shows the message found between the two
// markers; both sides use these definitions, so they cannot drift apart.
namespace kestros::remote {

inline constexpr std::string_view kErrorPageTitle = "<TITLE>QNV.Net</TITLE>";
inline constexpr std::string_view kMessageOpen = "<p align=center><strong><font face=Arial color=#990000 size=6>";
inline constexpr std::string_view kMessageClose = "</font></strong></p>";
static_assert(kMessageOpen.size() == 62);

// Whether a reply is the error page: it holds the title, exactly, case included.
bool isErrorPage(std::string_view reply);

// The server's message from an error page, as the user should read it: the
// text after the first opening marker up to the next closing marker, with
// "&amp;", "&lt;" and "&gt;" turned back into their characters. Empty when either
// marker is missing.
std::string extractServerMessage(std::string_view reply);

// "&amp;", "&lt;" and "&gt;" back to "&", "<" and ">", in one pass, so an escaped
// "&lt;" in the message ("&amp;lt;") stays "&lt;". Other entities stay as they are.
std::string decodeHtmlEntities(std::string_view text);

// "&", "<" and ">" as entities, so a message can never end the marker early or
// add markup to the page.
std::string escapeHtml(std::string_view text);

// The whole error page for `message` (UTF-8 text, escaped here).
std::string buildErrorPage(std::string_view message);

} // namespace kestros::remote
