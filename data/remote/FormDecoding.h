#pragma once

#include "data/remote/FormEncoding.h"

#include <string_view>

namespace kestros::remote {

// The web server's side of the form encoding: the body split at "&" into
// name=value fields (empty pieces, such as the one after the trailing "&", are
// skipped), "+" read as a space and "%XX" as the byte XX, and the bytes of names
// and values taken as Windows-1252 and returned as UTF-8. A piece without "="
// is a name with an empty value.
//
// Throws FormError for a "%" not followed by two hexadecimal digits and for a
// NUL byte anywhere, which no field of ours may hold (Firebird would cut a user
// name or password at it).
FormFields formDecode(std::string_view body);

} // namespace kestros::remote
