/*
 * Writes small ini files byte for byte and checks what IniFile makes of them: name matching,
 * trimming, comments, line endings, encodings and defaults. Each test passes its text to
 * loadBytes() and questions the object that comes back. value() tells an absent key (nullopt) from
 * an empty one, while readString, readInteger and readBool replace a missing value with the
 * caller's default. The boolean table at the end runs on the same fixture.
 */
#include "data/platform/IniFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

namespace kestros {
namespace {

// Each test writes the exact bytes of a file and reads it back through load(),
// so line endings and encodings go through the same path as the host's file.
class IniFileTest : public ::testing::Test {
protected:
    // The file name is fixed, so a second call within one test replaces the first file; the
    // returned IniFile is the only thing to keep.
    IniFile loadBytes(std::string_view bytes) {
        const auto path = dir_ / "QNV.ini";
        {
            // Binary mode keeps \n and \r\n as given on every platform. The inner block closes the
            // stream, and so flushes it, before load() opens the file.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        return IniFile::load(path);
    }

    test::TempDir dir_;
};

TEST_F(IniFileTest, MatchesSectionAndKeyNamesWithoutCase) {
    const IniFile ini = loadBytes("[Banco]\nServidor=localhost\n");
    EXPECT_EQ(ini.value("BANCO", "servidor"), "localhost");
    EXPECT_EQ(ini.value("banco", "SERVIDOR"), "localhost");
}

TEST_F(IniFileTest, FirstOccurrenceWinsForKeysAndWholeSections) {
    const IniFile ini = loadBytes("[Banco]\n"
                                  "Porta=3050\n"
                                  "porta=3051\n"
                                  "[Outro]\n"
                                  "x=1\n"
                                  "[BANCO]\n"
                                  "Porta=9999\n"
                                  "Usuario=sysdba\n");
    // Names ignore case, so porta=3051 is a duplicate of Porta and loses to the earlier 3050.
    EXPECT_EQ(ini.readInteger("Banco", "Porta", 0), 3050);
    // The profile API stops at the first [Banco]; a later one is never read.
    EXPECT_EQ(ini.value("Banco", "Usuario"), std::nullopt);
    EXPECT_EQ(ini.value("Outro", "x"), "1");
}

// Only the outer blanks go: the one inside "db host" stays. A key with nothing after the equals
// sign is present with an empty text, not nullopt.
TEST_F(IniFileTest, TrimsBlanksAroundNamesAndValues) {
    const IniFile ini = loadBytes("  [ Banco ]  \n\t Servidor \t=  \tdb host\t \n Vazio =   \n");
    EXPECT_EQ(ini.value("Banco", "Servidor"), "db host");
    EXPECT_EQ(ini.value("Banco", "Vazio"), "");
}

// A semicolon or hash opens a comment only as the first non-blank character of a line. After a
// value the semicolon belongs to the value, so Porta keeps its whole tail.
TEST_F(IniFileTest, SkipsCommentsAndLinesWithoutEquals) {
    const IniFile ini = loadBytes("; Porta=1\n"
                                  "[Banco]\n"
                                  "; Porta=2\n"
                                  "  # Porta=3\n"
                                  "just some words\n"
                                  "Porta=3050 ; not a comment here\n");
    EXPECT_EQ(ini.value("Banco", "; Porta"), std::nullopt);
    EXPECT_EQ(ini.value("Banco", "# Porta"), std::nullopt);
    EXPECT_EQ(ini.value("Banco", "just some words"), std::nullopt);
    EXPECT_EQ(ini.value("Banco", "Porta"), "3050 ; not a comment here");
}

// An empty section name does not reach the stray key, nor does the section that follows inherit
// it.
TEST_F(IniFileTest, KeysBeforeAnySectionAreUnreachable) {
    const IniFile ini = loadBytes("Porta=1\n[Banco]\n");
    EXPECT_EQ(ini.value("", "Porta"), std::nullopt);
    EXPECT_EQ(ini.value("Banco", "Porta"), std::nullopt);
}

TEST_F(IniFileTest, ReadsCrlfLinesAndAFileWithoutFinalNewline) {
    const IniFile ini = loadBytes("[Banco]\r\nPorta=0x1F90\r\nServidor=srv\r\nUltima=sem fim");
    EXPECT_EQ(ini.value("Banco", "Servidor"), "srv");
    // A carriage return left on the value would make it no integer and give the default 0; 0x1F90
    // is 8080.
    EXPECT_EQ(ini.readInteger("Banco", "Porta", 0), 8080);
    EXPECT_EQ(ini.value("Banco", "Ultima"), "sem fim");
}

TEST_F(IniFileTest, SkipsAUtf8Bom) {
    // A BOM left in place would stand before the bracket and hide the section header. The literal
    // is split before "ados" because a is a hex digit and would extend the escape \xA7.
    const IniFile ini = loadBytes("\xEF\xBB\xBF[Empresa]\nNome=Cal\xC3\xA7" "ados\n");
    EXPECT_EQ(ini.value("Empresa", "Nome"), "Cal\xC3\xA7" "ados");
}

TEST_F(IniFileTest, ConvertsWindows1252BytesToUtf8) {
    // As Notepad saves it in the ANSI code page: ç, ã, é and € as single bytes.
    const IniFile ini = loadBytes("[Empresa]\r\nNome=Confec\xE7\xF5" "es S\xE3o Jos\xE9\r\nMoeda=\x80\r\n");
    EXPECT_EQ(ini.value("Empresa", "Nome"), "Confec\xC3\xA7\xC3\xB5" "es S\xC3\xA3o Jos\xC3\xA9");
    EXPECT_EQ(ini.value("Empresa", "Moeda"), "\xE2\x82\xAC");
}

TEST_F(IniFileTest, MissingOrUnreadableFileIsEmpty) {
    // The second path is the directory itself, which exists but cannot be read as a file. Both
    // must behave as an empty ini, so each reader gives back its default.
    for (const IniFile& ini : {IniFile::load(dir_ / "absent.ini"), IniFile::load(dir_.path())}) {
        EXPECT_TRUE(ini.empty());
        EXPECT_EQ(ini.readString("Banco", "Servidor", "localhost"), "localhost");
        EXPECT_EQ(ini.readInteger("Banco", "Porta", 3050), 3050);
        EXPECT_TRUE(ini.readBool("Banco", "Ativo", true));
    }
}

TEST_F(IniFileTest, MissingSectionOrKeyGivesTheDefault) {
    const IniFile ini = loadBytes("[Banco]\nServidor=srv\n");
    EXPECT_EQ(ini.value("Rede", "Servidor"), std::nullopt);
    EXPECT_EQ(ini.value("Banco", "Porta"), std::nullopt);
    EXPECT_EQ(ini.readString("Rede", "Servidor", "padrao"), "padrao");
    EXPECT_EQ(ini.readInteger("Banco", "Porta", 3050), 3050);
}

// A is minus hexadecimal 10, thus -16, once its blanks are trimmed. E is 2 to the 32nd, too large
// for 32 bits. The default 77 differs from what a partial or wrapped reading would give: 12 for B,
// 1 for D, 0 for E.
TEST_F(IniFileTest, NonIntegerValuesReadAsTheDefault) {
    const IniFile ini = loadBytes("[N]\nA=  -$10  \nB=12abc\nC=\nD=1.5\nE=4294967296\n");
    EXPECT_EQ(ini.readInteger("N", "A", 0), -16);
    for (const char* key : {"B", "C", "D", "E"})
        EXPECT_EQ(ini.readInteger("N", key, 77), 77) << key;
}

// Where def and expected differ, the text itself decided: "0" with def true reads false. For words
// and the empty text they are equal, which shows the default coming through.
struct BoolCase {
    const char* value;
    bool def;
    bool expected;
};

std::ostream& operator<<(std::ostream& os, const BoolCase& c) {
    return os << '"' << c.value << "\" def " << c.def;
}

// IniFileTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class IniBool : public IniFileTest, public ::testing::WithParamInterface<BoolCase> {};

TEST_P(IniBool, IsANonZeroInteger) {
    const auto c = GetParam();
    const IniFile ini = loadBytes(std::string("[Opcoes]\nAtivo=") + c.value + "\n");
    EXPECT_EQ(ini.readBool("Opcoes", "Ativo", c.def), c.expected);
}

// Words are not integers: they give the default, whichever way it points.
INSTANTIATE_TEST_SUITE_P(Values, IniBool,
                         ::testing::Values(BoolCase{"1", false, true}, BoolCase{"-1", false, true},
                                           BoolCase{"$2", false, true}, BoolCase{"0", true, false},
                                           BoolCase{"0", false, false}, BoolCase{"True", false, false},
                                           BoolCase{"yes", false, false}, BoolCase{"True", true, true},
                                           BoolCase{"false", true, true}, BoolCase{"", true, true}));

} // namespace
} // namespace kestros
