#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestros::soak {

// Runs a program found on PATH - `args` names it first - with nothing on its
// standard input and both its outputs going to `output` (nowhere when empty),
// and waits for it. Its exit status; -1 when it could not run or did not exit.
int runCommand(const std::vector<std::string>& args, const std::filesystem::path& output = {});

} // namespace kestros::soak
