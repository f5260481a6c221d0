/*
 * Defines a two-argument postLoginRequest that sends nothing and throws std::runtime_error when
 * called.
 */
#include "data/remote/LoginRequest.h"

#include <stdexcept>

namespace kestros::remote {

std::string postLoginRequest(const std::string&, const std::string&) {
    throw std::runtime_error("TEMPORARY: HTTP client not built yet");
}

} // namespace kestros::remote
