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

// The web server takes Windows-1252 bytes without NUL, so a value with a NUL
// byte or a character that code page lacks would reach it changed (cut, or
// with "?" in its place). Throws HttpError (Kind::Refused), naming the field
// as the user knows it, before anything is sent.
void checkFieldsTravelExactly(const FormFields& fields);

} // namespace kestros::remote
