#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kestros::remote {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// The body of every request to the application web server: each field as
// name=value, joined by "&", with one more "&" after the last. Values are
// turned into Windows-1252 bytes (the server's code page) and encoded byte by
// byte: ASCII letters and digits stay, a space becomes "+", every other byte
// becomes "%XX" in upper-case hexadecimal.
std::string formEncode(const FormFields& fields);
std::string formEncodeValue(const std::string& utf8Value);

} // namespace kestros::remote
