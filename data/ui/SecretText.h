#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestros {

// What the module shows or logs often quotes someone else's words: a server's
// error page, a library's message. A server may echo a request back, password
// and all, so the session's secrets are taken out of such a text before it
// reaches a message box or the error log. Every form given is replaced by
// "****"; secrets shorter than four characters are left, since they would
// blank out ordinary words and numbers rather than protect anything.
std::string withoutSecrets(std::string text, const std::vector<std::string>& secretForms);

// The forms a secret travels in: as it is, and as the form encoding of the
// web server's requests writes it. Empty for an empty secret.
std::vector<std::string> secretForms(std::string_view secret);

} // namespace kestros
