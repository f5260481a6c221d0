#pragma once

#include "data/fb/FbAttachment.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Hostile input for the module's entry points, and the checks that show it did
// no harm.
//
// Every text a user or a peer can put where the module builds a statement (a
// payee's code and name as the payee list and the ledger query take them, an
// INI value, and, as they land, the filter's values and posting's history,
// document and cost centre) is swept with every value of hostileTexts(). An
// entry point's test puts the value in (a snapshot row, an INI line, a typed
// text), runs the module's own code on it, and then holds these:
//
//   1. The value comes back exactly as it went in: stored, listed, matched or
//      sent byte for byte; or the module refused it with a clear message (and
//      then ran nothing with it).
//   2. CanaryTable::expectUntouched(): the canary table, which no statement of
//      the module names, still has its rows.
//   3. DatabaseFingerprint: nothing else in the database changed; for an entry
//      point that writes, the fingerprint changes by exactly the rows meant.
//   4. In multi-tier mode, the statements the web server got (FaultRelay
//      records them) are exactly the ones meant, and no others.
//
// To add an entry point, instantiate a TEST_P over ::testing::ValuesIn(
// test::hostileTexts()) with test::hostileTextName as the name generator, plant
// the canary in the test's database, and check the four points above. A value
// that cannot be stored where the entry point puts it (a NUL where Firebird
// takes C strings, a character that Windows-1252 lacks on the multi-tier road)
// must be refused by our code before anything runs, never changed on the way:
// the flags of each value say which those are.
namespace kestros::test {

struct HostileText {
    const char* name;
    std::string bytes;
    bool validUtf8 = true;
    bool fitsWindows1252 = true; // can travel in the multi-tier form unchanged
    bool hasNul = false;
};

// Quotes, comment markers, ";", placeholder look-alikes, NUL, control bytes,
// line breaks, overlong texts, invalid UTF-8, the edge bytes of Windows-1252
// (the euro sign, the typographic quotes, the five holes that map to C1
// controls) and characters beyond it.
const std::vector<HostileText>& hostileTexts();

// The statement (field "q") of each request to the web server among raw HTTP
// requests as a relay saw them (FaultRelay::requests()), in order: point 4.
std::vector<std::string> statementsIn(const std::vector<std::string>& requests);

// For INSTANTIATE_TEST_SUITE_P.
std::string hostileTextName(const ::testing::TestParamInfo<HostileText>& info);
void PrintTo(const HostileText& t, std::ostream* os);

// A table that nothing in the module names, with rows that say so. A statement
// that got out of its quotes would be the way to reach it.
class CanaryTable {
public:
    static constexpr const char* kName = "CANARY";

    // Creates the table with its rows; the database must not have one yet.
    static void plant(const std::string& database, const fb::AttachOptions& options);
    // A test failure unless the table is there with exactly its rows.
    static void expectUntouched(const std::string& database, const fb::AttachOptions& options);
};

// Everything a statement could change in a database, as one text: the user
// tables with all their rows, and the names of every relation, procedure,
// trigger, generator (with its value) and user. Equal texts mean nothing
// changed.
std::string databaseFingerprint(const std::string& database, const fb::AttachOptions& options);

} // namespace kestros::test
