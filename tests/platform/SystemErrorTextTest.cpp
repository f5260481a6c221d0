/*
 * Checks the Portuguese texts that systemErrorText gives for failed file operations, from plain
 * errno numbers, from std::error_code values of the standard library and, on Windows, from the
 * system's own numbers. A code with no text of its own still has to give a message, one that
 * carries its number in decimal.
 */
#include "data/platform/SystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestros::platform {
namespace {

TEST(SystemErrorText, SaysInPortugueseWhatAFileOperationMet) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {ENOENT, "arquivo ou pasta inexistente"},
        {EACCES, "permissão negada"},
        {EPERM, "operação não permitida"},
        {ENOSPC, "não há espaço livre no disco"},
        {EROFS, "a unidade é somente leitura"},
        {ENOTDIR, "parte do caminho não é uma pasta"},
        {0x7ffe, "erro do sistema 32766"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(systemErrorText(c.code), c.text) << c.code;
}

TEST(SystemErrorText, ReadsTheStandardLibrarysFileErrors) {
#ifndef _WIN32
    // (mingw's C library under wine reports this one as an I/O error.)
    std::error_code error;
    // The source is missing, so the rename fails; this overload stores the failure in error
    // instead of throwing.
    std::filesystem::rename("/nonexistent-kestros/a", "/nonexistent-kestros/b", error);
    ASSERT_TRUE(error);
    EXPECT_EQ(systemErrorText(error), "arquivo ou pasta inexistente");
#endif
    EXPECT_EQ(systemErrorText(std::make_error_code(std::errc::permission_denied)), "permissão negada");
}

#ifdef _WIN32
// What our Windows file code throws: Windows' own numbers in the system category.
TEST(SystemErrorText, ReadsWindowsOwnErrorNumbers) {
    const struct {
        DWORD code;
        const char* text;
    } cases[] = {
        {ERROR_PATH_NOT_FOUND, "arquivo ou pasta inexistente"},
        {ERROR_ACCESS_DENIED, "permissão negada"},
        {ERROR_SHARING_VIOLATION, "o arquivo está em uso"},
        {ERROR_DISK_FULL, "não há espaço livre no disco"},
        {ERROR_INVALID_FUNCTION, "erro do sistema 1"},
    };
    // The category decides how a number is read: 1 is EPERM among the errno values above, but
    // here, as ERROR_INVALID_FUNCTION, it gives "erro do sistema 1".
    for (const auto& c : cases)
        EXPECT_EQ(systemErrorText(std::error_code(static_cast<int>(c.code), std::system_category())), c.text)
            << c.code;
}
#endif

} // namespace
} // namespace kestros::platform
