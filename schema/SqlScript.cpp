/*
 * Turns SQL text into single statements and runs them in order. The splitter walks the text once
 * and gathers a statement in a buffer, which each free-standing semicolon and the end of the text
 * empty into the result, unless it is blank. The runner commits after each statement, so if one
 * throws, those before it stay in place.
 */
#include "schema/SqlScript.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <cctype>

namespace kestros::demo {
namespace {

// An empty text counts as blank too.
bool isBlank(const std::string& s) {
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

} // namespace

std::vector<std::string> splitSqlScript(std::string_view script) {
    std::vector<std::string> out;
    std::string current;
    const auto flush = [&] {
        if (!isBlank(current))
            out.push_back(trimmed(current));
        current.clear();
    };
    std::size_t i = 0;
    while (i < script.size()) {
        const char c = script[i];
        if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            while (i < script.size() && script[i] != '\n')
                ++i;
            current += ' ';
        } else if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            const std::size_t end = script.find("*/", i + 2);
            i = end == std::string_view::npos ? script.size() : end + 2;
            current += ' ';
        } else if (c == '\'' || c == '"') {
            // A doubled quote inside is part of the text and simply reopens it.
            const std::size_t end = script.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? script.size() : end + 1;
            current.append(script.substr(i, stop - i));
            i = stop;
        } else if (c == ';') {
            flush();
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    // The last statement needs no semicolon.
    flush();
    return out;
}

void runSqlScript(const fb::Attachment& attachment, std::string_view script) {
    for (const std::string& sql : splitSqlScript(script)) {
        fb::Transaction tra = fb::Transaction::start(attachment);
        fb::Statement::prepare(attachment, tra, sql).execute(tra, {});
        tra.commit();
    }
}

} // namespace kestros::demo
