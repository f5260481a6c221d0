/*
 * Checks the form coding from both ends: the exact bytes formEncode produces, what formDecode
 * makes of valid and malformed bodies, and that decoding an encoded form gives the same fields
 * back. Text is UTF-8 in the program and Windows-1252 inside the form.
 */
#include "data/remote/FormDecoding.h"
#include "data/remote/FormEncoding.h"
#include "data/remote/RemoteErrors.h"

#include <gtest/gtest.h>

#include <random>

namespace kestros::remote {
namespace {

TEST(FormEncoding, FieldsTravelAsWindows1252BytesWithATrailingAmpersand) {
    EXPECT_EQ(formEncode({{"db", "C:\\DADOS.FDB"}, {"u", "ANA"}, {"p", ""}}), "db=C%3A%5CDADOS%2EFDB&u=ANA&p=&");
    EXPECT_EQ(formEncode({{"q", "select * from contas_bancarias"}}), "q=select+%2A+from+contas%5Fbancarias&");
    EXPECT_EQ(formEncode({{"q", "Ação €"}}), "q=A%E7%E3o+%80&");
    EXPECT_EQ(formEncode({{"q", "漢"}}), "q=%3F&"); // no Windows-1252 byte for it
}

struct DecodeCase {
    const char* body;
    FormFields fields;
};

class FormDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(FormDecode, ReadsWhatTheModuleSends) { EXPECT_EQ(formDecode(GetParam().body), GetParam().fields); }

// Only the first "=" of a piece splits name from value, so a=b=c reads as a with the value b=c. An
// empty body gives no fields.
INSTANTIATE_TEST_SUITE_P(
    Bodies, FormDecode,
    ::testing::Values(DecodeCase{"db=C%3A%5CDADOS%2EFDB&u=ANA&p=&", {{"db", "C:\\DADOS.FDB"}, {"u", "ANA"}, {"p", ""}}},
                      DecodeCase{"q=A%E7%E3o+%80&", {{"q", "Ação €"}}},
                      DecodeCase{"q=%e7&&x", {{"q", "ç"}, {"x", ""}}}, // lower-case hex, empty piece, no "="
                      DecodeCase{"", {}}, DecodeCase{"a=b=c", {{"a", "b=c"}}}));

TEST(FormDecode, MalformedEscapesAndNulBytesAreRefused) {
    // A NUL is refused in a name as well as in a value.
    for (const char* body : {"q=%", "q=%4", "q=%G1", "q=%%41", "q=a%00b", "%00=x"})
        EXPECT_THROW(formDecode(body), FormError) << body;
}

// Whatever text the module sends (within Windows-1252), the server reads the same.
TEST(FormDecode, EveryWindows1252TextRoundTrips) {
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937 random(42);
    const std::u8string alphabet = u8"aZ09 +&=%?*_-.,;:'\"\\/\r\n\tçÇãÃéÉñÑ€ŠœŸ¡¿ÿ";
    // Split into whole UTF-8 characters.
    std::vector<std::string> chars;
    // Each pass takes a lead byte and the continuation bytes (10xxxxxx) after it: n ends as 2 for
    // ç (C3 A7) and 3 for € (E2 82 AC). Picking single bytes instead would build values that are
    // not valid UTF-8.
    for (std::size_t i = 0; i < alphabet.size();) {
        std::size_t n = 1;
        while (i + n < alphabet.size() && (alphabet[i + n] & 0xC0) == 0x80)
            ++n;
        chars.emplace_back(reinterpret_cast<const char*>(alphabet.data() + i), n);
        i += n;
    }
    for (int round = 0; round < 200; ++round) {
        FormFields fields;
        for (const char* name : {"z", "db", "u", "p", "q"}) {
            std::string value;
            const int len = static_cast<int>(random() % 40);
            for (int i = 0; i < len; ++i)
                value += chars[random() % chars.size()];
            fields.emplace_back(name, value);
        }
        EXPECT_EQ(formDecode(formEncode(fields)), fields);
    }
}

} // namespace
} // namespace kestros::remote
