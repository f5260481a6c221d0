#pragma once

#include <string>
#include <system_error>

namespace kestros::platform {

// What a failed file or folder operation means, in Portuguese, for messages
// to the user: the system's own texts are English here ("No such file or
// directory"). `code` is an errno value; one without a text of its own reads
// "erro do sistema N".
std::string systemErrorText(int code);

// The same for a std::error_code of the generic or system category (the
// standard library's file operations); other categories keep their message.
std::string systemErrorText(const std::error_code& error);

} // namespace kestros::platform
