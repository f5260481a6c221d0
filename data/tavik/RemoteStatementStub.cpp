/*
 * Any remote statement throws std::runtime_error here, before its text is looked at or sent.
 */
#include "data/tavik/TQNVAppDataSet.h"

#include <stdexcept>

namespace kestros {

TQNVAppDataSet::TQNVAppDataSet() = default;
TQNVAppDataSet::~TQNVAppDataSet() = default;

void TQNVAppDataSet::remoteStatement(const std::string&, bool) {
    throw std::runtime_error("TEMPORARY: remote statements not built yet");
}

} // namespace kestros
