#include "data/tavik/Params.h"

#include "data/table/Errors.h"
#include "data/table/TextCollation.h"

namespace kestros {

Param& ParamList::operator[](std::size_t i) {
    if (i >= params_.size())
        throw DataSetError("Índice da lista fora dos limites (" + std::to_string(i) + ")");
    return params_[i];
}

const Param& ParamList::operator[](std::size_t i) const { return const_cast<ParamList&>(*this)[i]; }

Param* ParamList::findParam(std::string_view name) {
    for (auto& p : params_)
        if (textEquals(p.name(), name, true))
            return &p;
    return nullptr;
}

Param& ParamList::paramByName(std::string_view name) {
    if (Param* p = findParam(name))
        return *p;
    throw DataSetError("Parâmetro '" + std::string(name) + "' não encontrado");
}

ScannedStatement scanPlaceholders(std::string_view text) {
    auto endsName = [](char c) { return c == ' ' || c == ',' || c == ';' || c == ')' || c == '\r' || c == '\n'; };
    ScannedStatement out;
    out.positionalText.reserve(text.size());
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\'' || c == '"' || c == '`') {
            quoted = !quoted;
            out.positionalText += c;
            ++i;
        } else if (quoted || c != ':') {
            out.positionalText += c;
            ++i;
        } else if (i + 1 < text.size() && text[i + 1] == ':') {
            out.positionalText += ':';
            i += 2;
        } else {
            std::size_t end = i + 1;
            while (end < text.size() && !endsName(text[end]))
                ++end;
            out.names.emplace_back(text.substr(i + 1, end - i - 1));
            out.positionalText += '?';
            i = end;
        }
    }
    return out;
}

} // namespace kestros
