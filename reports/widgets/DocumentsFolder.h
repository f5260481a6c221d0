#pragma once

#include <QString>

namespace kestros::reports {

// Where the report windows propose to put the files they write: the user's
// documents folder when it exists, else the home folder (a folder the system
// names but nobody made would only be refused when the user confirms).
QString documentsFolder();

} // namespace kestros::reports
