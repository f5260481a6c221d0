#pragma once

#include "data/table/Error.h"
#include "webserver/ServerConfig.h"

#include <string>
#include <vector>

namespace kestros::webserver {

class UsageError : public Error {
public:
    using Error::Error;
};

extern const char* const kUsage;

// Reads the options of qnv-webserver (arguments without the program name).
// Throws UsageError for unknown options, missing or malformed values.
// `help` is set when --help was given.
ServerConfig parseCommandLine(const std::vector<std::string>& args, bool& help);

} // namespace kestros::webserver
