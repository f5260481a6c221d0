#pragma once

namespace kestros {

// How the texts of a statement reach the database: directly, or through the
// application web server, where every text travels in the Windows-1252 code
// page, so that a character outside it would arrive as "?".
enum class TextRoute { Direct, WebServer };

} // namespace kestros
