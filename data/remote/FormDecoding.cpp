/*
 * Turns a posted form body into name and value pairs. formDecode cuts the body at "&" and each
 * piece at its first "=", and only then does decodePart undo the escapes, so an encoded "&" or "="
 * stays part of its text.
 */
#include "data/remote/FormDecoding.h"

#include "data/platform/Cp1252.h"
#include "data/remote/RemoteErrors.h"

namespace kestros::remote {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string decodePart(std::string_view part) {
    std::string bytes;
    bytes.reserve(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%') {
            // A "%" too near the end gives -1 here, the same as a wrong digit, so part is not read
            // past its end.
            const int hi = i + 1 < part.size() ? hexDigit(part[i + 1]) : -1;
            const int lo = i + 2 < part.size() ? hexDigit(part[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                throw FormError("campo de formulário malformado: \"%\" deve ser seguido de dois dígitos hexadecimais");
            // "%E7" gives 14 * 16 + 7 = 231, one Windows-1252 byte that becomes UTF-8 at the
            // return.
            bytes += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            bytes += c;
        }
        // Each branch has just appended one byte, so back() exists, and both a raw NUL and "%00"
        // are caught.
        if (bytes.back() == '\0')
            throw FormError("campo de formulário malformado: ele contém um byte NUL");
    }
    return cp1252ToUtf8(bytes);
}

} // namespace

FormFields formDecode(std::string_view body) {
    FormFields fields;
    std::size_t start = 0;
    // For "a=1&" the last round starts at 4, the body's size, and finds an empty piece; start then
    // becomes 5 and the loop ends.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        const std::string_view piece = body.substr(start, end - start);
        if (!piece.empty()) {
            const std::size_t eq = piece.find('=');
            if (eq == std::string_view::npos)
                fields.emplace_back(decodePart(piece), std::string());
            else
                fields.emplace_back(decodePart(piece.substr(0, eq)), decodePart(piece.substr(eq + 1)));
        }
        start = end + 1;
    }
    return fields;
}

} // namespace kestros::remote
