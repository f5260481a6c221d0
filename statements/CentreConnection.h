#pragma once

#include <optional>
#include <string>

namespace kestros {

class IniFile;
class TTavikIBDatabase;

namespace statements {

// Points `mainDb` at a distribution centre's main database as the host's
// settings reach it: the centre (the one asked for, else "StoreDefault", else
// the default store) looked up by name, without regard to case, in the
// centres' snapshot, or in the support database when the host has not
// written the snapshot; the user and password of the host's own section,
// ISC_USER and ISC_PASSWORD taking precedence. The connection's mode comes
// from the settings file when it connects, as the module's does. Returns the
// centre's name as the list writes it; throws UsageError for a centre that
// is not in the list.
std::string pointAtCentre(TTavikIBDatabase& mainDb, const IniFile& ini, const std::optional<std::string>& centre);

// Points `supportDb` at the support database the settings name ("DBSuporte"),
// with the same user and password as the centre's.
void pointAtSupport(TTavikIBDatabase& supportDb, const IniFile& ini);

} // namespace statements
} // namespace kestros
