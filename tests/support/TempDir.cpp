/*
 * Creates a folder with a fresh name under the system's temporary directory in the constructor and
 * removes it with its contents in the destructor. A constructor that finds no usable name throws,
 * so no object exists without its folder.
 */
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kestros::test {

#ifdef _WIN32

// No mkdtemp here: a random name, made only if nobody has it yet.
TempDir::TempDir() {
    std::random_device random;
    const auto root = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "kestros-test-%08x%08x", random(), random());
        std::error_code error;
        // False means either a taken name or an error, and both lead to another try, up to 16.
        if (std::filesystem::create_directory(root / name, error)) {
            path_ = root / name;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

#else

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestros-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

#endif

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace kestros::test
