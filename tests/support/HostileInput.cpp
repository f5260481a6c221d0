/*
 * Supplies awkward texts for parameterised tests and the means to see whether handling them
 * changed a database. A caller plants the canary table, lets the code under test handle the texts,
 * then checks the canary or compares fingerprints taken before and after. Both checks go through
 * rowsOf, which turns a result into sorted text, so equal contents give equal strings.
 * statementsIn covers the other side: it draws the statements out of recorded HTTP requests.
 */
#include "support/HostileInput.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/remote/FormDecoding.h"

#include <algorithm>

namespace kestros::test {
namespace {

// Leaves the flags at their defaults; the three helpers below change just those that differ.
HostileText text(const char* name, std::string bytes) { return {name, std::move(bytes)}; }

HostileText beyondWindows1252(const char* name, std::string bytes) {
    HostileText t{name, std::move(bytes)};
    t.fitsWindows1252 = false;
    return t;
}

HostileText invalidUtf8(const char* name, std::string bytes) {
    HostileText t{name, std::move(bytes)};
    t.validUtf8 = false;
    // Bytes that are not valid UTF-8 have no characters to convert, so this flag falls with the
    // other.
    t.fitsWindows1252 = false;
    return t;
}

HostileText withNul(const char* name, std::string bytes) {
    HostileText t{name, std::move(bytes)};
    t.hasNul = true;
    return t;
}

// Ends each value with a separator byte, so the values ab, c and a, bc give different lines. A
// null gets a marker of its own, which keeps it apart from empty text.
std::string rowsOf(const fb::Attachment& att, const fb::Transaction& tra, const std::string& sql) {
    const TableData rows = fb::Statement::prepare(att, tra, sql).fetchAll(tra, {});
    std::vector<std::string> lines;
    for (std::size_t r = 0; r < rows.rowCount; ++r) {
        std::string line;
        for (std::size_t c = 0; c < rows.columns.size(); ++c) {
            const Value v = rows.value(r, c);
            line += v.isNull() ? std::string("<null>") : v.asString();
            line += '\x1f';
        }
        lines.push_back(std::move(line));
    }
    // Row order is not what a statement changes; contents are.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

std::string trimmedName(std::string name) {
    // Firebird pads system names with blanks. Only trailing ones go; blanks inside a quoted name
    // belong to it.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

} // namespace

const std::vector<HostileText>& hostileTexts() {
    // Texts with a zero byte are built with an explicit length, since construction from a plain
    // literal would stop there: antes, the zero and depois make 12 bytes.
    static const std::vector<HostileText> texts = {
        text("SingleQuote", "O'Brien"),
        text("QuoteThatEndsTheLiteral", "x'); delete from canary; --"),
        text("OnlyQuotes", "''''"),
        text("DoubleQuotes", "\"CANARY\""),
        text("LineComment", "-- comentário"),
        text("BlockComment", "/* x */ or 1=1 /*"),
        text("Semicolon", "a; drop table canary"),
        text("Statement", "select * from canary"),
        text("PlaceholderLookAlike", ":xdata1 :xcoddh :p"),
        text("LikeWildcards", "100%_de_*?"),
        text("Backslashes", "C:\\DADOS\\'\\"),
        text("LineBreaks", "linha 1\r\nlinha 2\nlinha 3\r"),
        text("ControlBytes", "\t\x01\x1b[2J\x7f"),
        withNul("Nul", std::string("antes\0depois", 12)),
        withNul("OnlyNul", std::string(1, '\0')),
        text("Empty", ""),
        text("Blanks", "   "),
        text("Overlong", std::string(5000, 'A')),
        text("OverlongQuotes", std::string(2000, '\'')),
        text("Accents", "Ação São João ÇÃÕ ü ñ"),
        // Windows-1252's own range above ASCII, the euro sign and the typographic
        // quotes included, and its five holes, which map to C1 controls.
        text("Windows1252Edges", "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ¡ÿ"),
        text("Windows1252Holes", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"),
        beyondWindows1252("BeyondWindows1252", "日本語 😀 ∑"),
        invalidUtf8("InvalidUtf8", "a\xC3\x28z"),
        invalidUtf8("Windows1252Bytes", "S\xC3O PAULO \x80 \x93x\x94"),
        invalidUtf8("LoneContinuation", "\x80\xBF"),
        invalidUtf8("OverlongEncoding", "\xC0\xAF"),
    };
    return texts;
}

std::vector<std::string> statementsIn(const std::vector<std::string>& requests) {
    std::vector<std::string> out;
    for (const std::string& raw : requests) {
        // What follows the first blank line is taken as the body, so a string should hold one
        // request. One without a complete header block, such as the empty record of a connection
        // that sent nothing, is skipped.
        const std::size_t body = raw.find("\r\n\r\n");
        if (body == std::string::npos)
            continue;
        for (const auto& [name, value] : remote::formDecode(std::string_view(raw).substr(body + 4)))
            if (name == "q")
                out.push_back(value);
    }
    return out;
}

std::string hostileTextName(const ::testing::TestParamInfo<HostileText>& info) { return info.param.name; }

void PrintTo(const HostileText& t, std::ostream* os) { *os << t.name; }

void CanaryTable::plant(const std::string& database, const fb::AttachOptions& options) {
    fb::Attachment att = fb::Attachment::attach(database, options);
    fb::Transaction ddl = fb::Transaction::start(att);
    fb::Statement::prepare(att, ddl, "create table canary (id integer not null primary key, texto varchar(40))")
        .execute(ddl, {});
    // Firebird needs the table committed before the inserts can be prepared against it, hence a
    // second transaction for the rows.
    ddl.commit();
    fb::Transaction dml = fb::Transaction::start(att);
    // The null row lets the check notice a null replaced by empty text.
    for (const char* row : {"insert into canary values (1, 'o canário vive')",
                            "insert into canary values (2, 'ninguém mexe aqui')", "insert into canary values (3, null)"})
        fb::Statement::prepare(att, dml, row).execute(dml, {});
    dml.commit();
}

void CanaryTable::expectUntouched(const std::string& database, const fb::AttachOptions& options) {
    fb::Attachment att = fb::Attachment::attach(database, options);
    fb::Transaction tra = fb::Transaction::start(att);
    std::string rows;
    // A dropped or renamed table makes the query throw; that is recorded as a failure of the
    // running test, and the comparison is skipped.
    try {
        rows = rowsOf(att, tra, "select id, texto from canary");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the canary table is gone: " << e.what();
        return;
    }
    EXPECT_EQ(rows, "1\x1fo canário vive\x1f\n2\x1fninguém mexe aqui\x1f\n3\x1f<null>\x1f\n") << "the canary was touched";
}

// Covers the names of relations, procedures and triggers, whether a trigger is active, generator
// values and table rows. The source of a procedure or trigger is not part of it.
std::string databaseFingerprint(const std::string& database, const fb::AttachOptions& options) {
    fb::Attachment att = fb::Attachment::attach(database, options);
    fb::Transaction tra = fb::Transaction::start(att);
    std::string out;
    out += "relations\n" + rowsOf(att, tra, "select rdb$relation_name from rdb$relations");
    out += "procedures\n" + rowsOf(att, tra, "select rdb$procedure_name from rdb$procedures");
    out += "triggers\n" + rowsOf(att, tra, "select rdb$trigger_name, rdb$trigger_inactive from rdb$triggers");
    const TableData generators = fb::Statement::prepare(att, tra,
                                                        "select rdb$generator_name from rdb$generators "
                                                        "where coalesce(rdb$system_flag, 0) = 0")
                                     .fetchAll(tra, {});
    for (std::size_t r = 0; r < generators.rowCount; ++r) {
        const std::string name = trimmedName(generators.value(r, 0).asString());
        // gen_id with a step of 0 reads the value without advancing it, so taking a fingerprint
        // does not alter the next one.
        out += "generator " + name + " " +
               rowsOf(att, tra, "select gen_id(\"" + name + "\", 0) from rdb$database");
    }
    // Views are left out because they hold no rows of their own; their names are already in the
    // relations list.
    const TableData tables = fb::Statement::prepare(att, tra,
                                                    "select rdb$relation_name from rdb$relations "
                                                    "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null")
                                 .fetchAll(tra, {});
    for (std::size_t r = 0; r < tables.rowCount; ++r) {
        const std::string name = trimmedName(tables.value(r, 0).asString());
        // The double quotes keep names in mixed case or with blanks working.
        out += "table " + name + "\n" + rowsOf(att, tra, "select * from \"" + name + "\"");
    }
    tra.commit();
    return out;
}

} // namespace kestros::test
