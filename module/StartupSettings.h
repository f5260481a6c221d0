#pragma once

// Defaults of the two start-up keys of the host's settings file (section
// "General"), shared with our host, which opens the same support database.
namespace kestros::startup {

// The distribution centre preselected when "StoreDefault" is missing.
inline constexpr const char* kDefaultStore = "BORVEX";

// Without "DBSuporte", the support database is looked for on the head
// office's file server, where the installation puts it.
inline constexpr const char* kDefaultSupportDatabase = "servidor:D:\\QNV\\Dados\\QNVSUPORTE.FDB";

// Our host's own section of the same file: the user it hands to the
// modules, which our command-line tools use as well.
inline constexpr const char* kHostSection = "Host";
inline constexpr const char* kKeyHostUserName = "UserName";
inline constexpr const char* kKeyHostPassword = "Password";
inline constexpr const char* kDefaultHostUser = "SYSDBA";

} // namespace kestros::startup
