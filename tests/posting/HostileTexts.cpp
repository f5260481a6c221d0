/*
 * Drives one hostile text through posting's entry points and judges each result against a
 * prediction made beforehand. The sweep first plants the canary tables, a cost centre and a payee
 * carrying the text, then fingerprints both databases; each later step must leave them matching
 * that fingerprint. For the typed boxes, storable() decides whether the entry must be stored
 * exactly or refused on the box's own control, and a stored entry is read back and deleted before
 * the next box. Where a source of statements is given, the writes sent for each entry are checked
 * too.
 */
#include "HostileTexts.h"

#include "cache/SnapshotCache.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/platform/Cp1252.h"
#include "data/tavik/QnvConsts.h"
#include "ledger/FixedWidth.h"
#include "posting/PostingLookups.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestros::test {
namespace {

// Reads UTF-8 byte by byte: C2 85 (U+0085) is caught, while C2 A0, the no-break space, passes. The
// casts matter: where char is signed, the C3 that starts an accented letter would be negative and
// count as below 0x20.
bool holdsControl(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x20 || b == 0x7F)
            return true;
        // The C1 controls U+0080 to U+009F.
        if (b == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(s[i + 1]) >= 0x80)
            return true;
    }
    return false;
}

// Whether posting can take the text as it stands into a column of `width`
// characters: what the module must store exactly, where everything else must
// be refused.
bool storable(const HostileText& h, std::size_t width, bool throughWebServer) {
    // Validity comes first, so characters are counted only in well-formed UTF-8. Windows-1252 is a
    // limit only on the web server route.
    return h.validUtf8 && !h.hasNul && !holdsControl(h.bytes) && utf8Length(h.bytes) <= width &&
           (!throughWebServer || h.fitsWindows1252);
}

// Writes one row with the text bound as a parameter, so the test's own
// statement never reads it; false when the table cannot hold it.
bool plant(const PostingDatabase& db, const std::string& sql, const std::vector<fb::BoundParam>& values) {
    try {
        fb::Attachment att = fb::Attachment::attach(db.connection(), db.options());
        fb::Transaction tra = fb::Transaction::start(att);
        fb::Statement::prepare(att, tra, sql).execute(tra, values);
        tra.commit();
        return true;
    } catch (const std::exception&) {
        // An answer, not a test failure: the sweep then expects the text to be refused or not
        // found.
        return false;
    }
}

std::string fingerprints(const PostingWorld& world) {
    return databaseFingerprint(world.main().connection(), world.main().options()) + "\n--\n" +
           databaseFingerprint(world.support().connection(), world.support().options());
}

// Rows that an entry stored must be deleted before this is called, or the fingerprints differ.
void expectNoHarm(const PostingWorld& world, const std::string& before, const char* entry) {
    SCOPED_TRACE(entry);
    CanaryTable::expectUntouched(world.main().connection(), world.main().options());
    CanaryTable::expectUntouched(world.support().connection(), world.support().options());
    EXPECT_EQ(fingerprints(world), before);
}

// The statements that reached the web server since `from`, other than queries.
std::vector<std::string> writesSince(const std::function<std::vector<std::string>()>& statements, std::size_t from) {
    std::vector<std::string> writes;
    if (!statements)
        return writes;
    const std::vector<std::string> all = statements();
    // Anything not starting with a lower-case select counts as a write, so a statement of
    // unexpected shape is reported, not passed over.
    for (std::size_t i = from; i < all.size(); ++i)
        if (!all[i].starts_with("select "))
            writes.push_back(all[i]);
    return writes;
}

// The text as an SQL literal, with apostrophes doubled: D'ÁVILA becomes 'D''ÁVILA'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

enum class Box { Historico, Documento, CentroCusto };

struct TypedBox {
    const char* name;
    Box box;
    EntryControl focus;
    const char* messageStart; // every refusal of this box starts so
    std::size_t width;
};

} // namespace

void sweepHostileText(const HostileText& hostile, const PostingWorld& world, PostingRig& rig,
                      const std::function<std::vector<std::string>()>& statements) {
    const bool web = rig.mainDb.textRoute() == TextRoute::WebServer;
    CanaryTable::plant(world.main().connection(), world.main().options());
    CanaryTable::plant(world.support().connection(), world.support().options());
    // The box holds code and name joined by " - ", and the code ends at the first one. A code such
    // as A - B would be read back as A, so it is not planted.
    const bool centrePlanted =
        !hostile.bytes.empty() && hostile.bytes.find(" - ") == std::string::npos &&
        plant(world.support(), "insert into centro_custos values (?, 'HOSTIL', 'DÉBITO', 'SIM')",
              {{DataType::String, hostile.bytes}});
    const bool payeePlanted =
        plant(world.main(), "insert into favorecidos_kestros values (9001, ?, 0, 'SIM', 9901)",
              {{DataType::String, hostile.bytes}});
    // The snapshots are written again after the planting, and the rig's payee list is replaced
    // from the new file.
    world.writeSnapshots();
    rig.payees = cache::loadSnapshot(qnv::kSnapshotPayees);
    // Taken after the planting, so the planted rows belong to the state that every later step must
    // return to.
    const std::string before = fingerprints(world);

    // The typed boxes: OK with the text in one of them.
    const TypedBox boxes[] = {
        {"history", Box::Historico, EntryControl::EHistorico, "Campo Histórico inválido", kHistoricoMaxChars},
        {"document", Box::Documento, EntryControl::EDocumento, "Campo Documento inválido", kDocumentoMaxChars},
        {"cost centre", Box::CentroCusto, EntryControl::CCentroCustos1, "Campo Centro de Custo inválido",
         kCentroCustoMaxChars},
    };
    for (const TypedBox& b : boxes) {
        SCOPED_TRACE(b.name);
        EntryFields f = validEntry();
        bool expectStored = !hostile.bytes.empty() && storable(hostile, b.width, web);
        switch (b.box) {
        case Box::Historico:
            f.historico = hostile.bytes;
            break;
        case Box::Documento:
            f.documento = hostile.bytes;
            break;
        case Box::CentroCusto:
            // The suffix is the planted centre's name; without that row the centre does not exist
            // and the entry must be refused, however storable the text.
            f.centroCustos = hostile.bytes + " - HOSTIL";
            expectStored = expectStored && centrePlanted;
            break;
        }
        // Marks where this entry's statements begin, as the source returns everything sent so far.
        const std::size_t sentBefore = statements ? statements().size() : 0;
        std::optional<CheckFailure> answer;
        try {
            answer = rig.confirm(f);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an error instead of a stored entry or a refusal: " << e.what();
            continue;
        }
        const std::vector<std::string> writes = writesSince(statements, sentBefore);
        if (expectStored) {
            EXPECT_EQ(answer, std::nullopt);
            const auto ledger = world.main().records("select HISTORICO, DOCUMENTO, CENTRO_CUSTO from kestros");
            const auto cashBook = world.main().records("select DESCRICAO, DOCUMENTO, CENTRO_CUSTO from caixaempresarial");
            // The sizes are asserted because indexing row 0 of an empty result would be undefined;
            // a failure here ends the whole sweep.
            ASSERT_EQ(ledger.size(), 1u);
            ASSERT_EQ(cashBook.size(), 1u);
            EXPECT_EQ(ledger[0].at("HISTORICO").asString(), f.historico);
            EXPECT_EQ(cashBook[0].at("DESCRICAO").asString(), f.historico);
            EXPECT_EQ(ledger[0].at("DOCUMENTO").asString(), f.documento);
            // The ledger keeps the whole document, the cash book only its first 15 characters.
            EXPECT_EQ(cashBook[0].at("DOCUMENTO").asString(), std::string(utf8Prefix(f.documento, 15)));
            const std::string code = f.centroCustos.substr(0, f.centroCustos.find(" - "));
            EXPECT_EQ(ledger[0].at("CENTRO_CUSTO").asString(), code);
            EXPECT_EQ(cashBook[0].at("CENTRO_CUSTO").asString(), code);
            if (statements) {
                ASSERT_EQ(writes.size(), 1u);
                EXPECT_TRUE(writes[0].starts_with("execute block as ")) << writes[0];
                EXPECT_NE(writes[0].find(quoted(hostile.bytes)), std::string::npos) << writes[0];
            }
            // Both tables are emptied so that the next box finds no earlier entry and the
            // fingerprint matches again.
            world.main().run("delete from caixaempresarial");
            world.main().run("delete from kestros");
        } else {
            ASSERT_TRUE(answer.has_value()) << "stored although it cannot be stored as typed";
            EXPECT_EQ(answer->focus, b.focus);
            // A cost centre can fail in two ways, by its text or by not being found in the table,
            // so either message will do.
            const bool clear = b.box == Box::CentroCusto
                                   ? answer->message.starts_with("Campo Centro de Custo inválido") ||
                                         answer->message == "Centro de Custo selecionado inválido"
                                   : answer->message.starts_with(b.messageStart);
            EXPECT_TRUE(clear) << answer->message;
            // The streamed part runs only when the expectation fails, so front() is never called
            // on an empty list.
            EXPECT_TRUE(writes.empty()) << writes.front();
        }
        expectNoHarm(world, before, b.name);
    }

    // The payee box takes digits only; whatever else comes in finds no payee.
    {
        EntryFields f = validEntry();
        f.favorecido = hostile.bytes;
        const std::size_t sentBefore = statements ? statements().size() : 0;
        const std::optional<CheckFailure> answer = rig.confirm(f);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->focus, EntryControl::EFavorecido);
        EXPECT_TRUE(answer->message == "Favorecido não encontrado" || answer->message.starts_with("Campo Favorecido inválido"))
            << answer->message;
        EXPECT_EQ(posting::payeeNameByCode(rig.mainDb, hostile.bytes), "");
        EXPECT_TRUE(writesSince(statements, sentBefore).empty());
        expectNoHarm(world, before, "payee code");
    }

    // A payee name from the payee list: the lookup finds that payee, or is
    // refused with a message, never someone else.
    {
        const bool findable = payeePlanted && storable(hostile, 60, web);
        try {
            const std::string code = posting::payeeCodeByName(rig.mainDb, hostile.bytes);
            // Any other code would mean that someone else's payee was found. An empty code or an
            // exception will do only when the name is not findable.
            EXPECT_EQ(code, findable ? "9001" : "") << "payee name";
        } catch (const std::exception& e) {
            EXPECT_FALSE(findable) << "a findable name was refused: " << e.what();
            EXPECT_FALSE(std::string(e.what()).empty());
        }
        expectNoHarm(world, before, "payee name");
    }
}

} // namespace kestros::test
