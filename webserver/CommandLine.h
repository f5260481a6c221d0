#pragma once

#include "webserver/ServerConfig.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace kestros::webserver {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

extern const char* const kUsage;

// Reads the options of qnv-webserver (arguments without the program name).
// Throws UsageError for unknown options, missing or malformed values.
// `help` is set when --help was given.
ServerConfig parseCommandLine(const std::vector<std::string>& args, bool& help);

} // namespace kestros::webserver
