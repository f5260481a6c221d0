/*
 * Writes form fields as the body of a request to the application server. formEncode joins the
 * fields and has formEncodeValue convert and escape each value. It does not check them, so
 * checkFieldsTravelExactly has to run first if a value the code page cannot hold is to be refused.
 */
#include "data/remote/FormEncoding.h"

#include "data/platform/Cp1252.h"
#include "data/remote/RemoteErrors.h"

#include <string_view>

namespace kestros::remote {

std::string formEncodeValue(const std::string& utf8Value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : utf8ToCp1252(utf8Value)) {
        // Unsigned, because a negative char shifted right would index outside kHex. Byte 0xE7
        // gives kHex[14] and kHex[7], so "%E7".
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
            out += ch;
        } else if (b == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}

namespace {

// Gives the start of the sentence shown to the user; a field without its own wording appears under
// its raw name.
std::string fieldName(std::string_view field) {
    if (field == "db")
        return "O nome do banco de dados";
    if (field == "u")
        return "O usuário";
    if (field == "p")
        return "A senha";
    if (field == "q")
        return "O comando";
    return "O campo " + std::string(field);
}

} // namespace

void checkFieldsTravelExactly(const FormFields& fields) {
    // Fields are checked in order and the first one that fails is reported.
    for (const auto& [name, value] : fields) {
        // The value itself is never shown: it may be the password.
        if (value.find('\0') != std::string::npos)
            throw HttpError(fieldName(name) + " tem um caractere nulo, que o servidor de aplicação não recebe. Nada "
                                              "foi enviado.",
                            0, HttpError::Kind::Refused);
        if (!fitsWindows1252(value))
            throw HttpError(fieldName(name) + " tem caracteres que o servidor de aplicação não recebe (fora do "
                                              "Windows-1252). Nada foi enviado.",
                            0, HttpError::Kind::Refused);
    }
}

std::string formEncode(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Names are written without escaping, so they must be plain ASCII without "&", "=", "+" or
        // "%".
        body += name;
        body += '=';
        body += formEncodeValue(value);
        body += '&';
    }
    return body;
}

} // namespace kestros::remote
