#pragma once

#include <QString>

namespace kestros::reports {

// Where the report windows propose to put the files they write: the user's
// documents folder, or the home folder when the system names none.
QString documentsFolder();

} // namespace kestros::reports
