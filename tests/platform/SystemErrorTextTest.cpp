#include "data/platform/SystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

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
    std::error_code error;
    std::filesystem::rename("/nonexistent-kestros/a", "/nonexistent-kestros/b", error);
    ASSERT_TRUE(error);
    EXPECT_EQ(systemErrorText(error), "arquivo ou pasta inexistente");
    EXPECT_EQ(systemErrorText(std::make_error_code(std::errc::permission_denied)), "permissão negada");
}

} // namespace
} // namespace kestros::platform
