/*
 * Pairs values with placeholders by name, and folds a list of statements into one text for a
 * server that takes a single text per request.
 */
#include "data/tavik/SqlStatement.h"

#include "data/table/Errors.h"
#include "data/table/TextCollation.h"

#include <algorithm>

namespace kestros {

void assignByName(ParamList& target, const std::vector<Param>& values) {
    for (std::size_t i = 0; i < target.count(); ++i) {
        Param& p = target[i];
        // The first value of a matching name wins, and a value no placeholder asks for is passed
        // over.
        const auto it = std::find_if(values.begin(), values.end(),
                                     [&p](const Param& v) { return textEquals(v.name(), p.name(), true); });
        if (it == values.end())
            throw DataSetError("Sem valor para o parâmetro " + p.name());
        p.setDataType(it->dataType());
        p.setValue(it->value());
    }
}

SqlStatement asOneStatement(const std::vector<SqlStatement>& statements) {
    if (statements.size() == 1)
        return statements.front();
    SqlStatement block;
    block.lines = {"execute block as", "begin"};
    for (const SqlStatement& s : statements) {
        for (const std::string& line : s.lines)
            block.lines.push_back(line);
        // The ";" closes the statement's last line; without the check, an empty statement would
        // put it after "begin" or double the previous one.
        if (!s.lines.empty())
            block.lines.back() += ";";
        block.values.insert(block.values.end(), s.values.begin(), s.values.end());
    }
    block.lines.push_back("end");
    return block;
}

} // namespace kestros
