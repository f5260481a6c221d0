#include "ledger/PayeeCode.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestros {
namespace {

struct CodeCase {
    const char* text;
    std::optional<std::int32_t> typed;    // as the posting window's payee box takes it
    std::optional<std::int32_t> listed;   // as the payee list gives it
};

// One rule for every text that names a payee: digits within 32 bits, and a
// minus only from the payee list.
TEST(PayeeCode, IsDigitsWithinThirtyTwoBitsAndSignedOnlyFromTheList) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const CodeCase cases[] = {
        {"15", 15, 15},
        {"0007", 7, 7},
        {"2147483647", 2147483647, 2147483647},
        {"-5", std::nullopt, -5},
        {"-2147483648", std::nullopt, kMin},
        {"-0", std::nullopt, 0},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+7", std::nullopt, std::nullopt},
        {"7 ", std::nullopt, std::nullopt},
        {"1a", std::nullopt, std::nullopt},
        {"7) or (1 = 1", std::nullopt, std::nullopt},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483649", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
        {"١٢٣", std::nullopt, std::nullopt},
    };
    for (const CodeCase& c : cases) {
        const auto typed = PayeeCode::parse(c.text);
        const auto listed = PayeeCode::parse(c.text, PayeeCode::Sign::Allowed);
        EXPECT_EQ(typed ? std::optional(typed->value()) : std::nullopt, c.typed) << c.text;
        EXPECT_EQ(listed ? std::optional(listed->value()) : std::nullopt, c.listed) << c.text;
        if (listed) {
            EXPECT_EQ(listed->text(), c.text) << "statements write the code as it was given";
        }
    }
}

} // namespace
} // namespace kestros
