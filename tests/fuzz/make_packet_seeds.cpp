// Writes small packets that show the fuzzer each part of the format: texts with
// and without NULLs, every fixed width, an empty table and one without columns.
// Usage: make_packet_seeds <folder>

#include "data/packet/ResultPacket.h"
#include "packet/StreamOf.h"

#include <cstdio>
#include <fstream>

namespace {

using namespace kestros;

TableData mixed() {
    TableData t;
    t.addField({"NOME", DataType::String, 10, 0, "\"CLIENTE\".\"NOME\""});
    t.addField({"QTD", DataType::Integer, 0, 0, {}});
    t.appendRow({"Ana", 7});
    t.appendRow({Value(), Value()});
    t.appendRow({"Zé", -1});
    return t;
}

TableData everyType(int rows) {
    TableData t;
    for (int i = 0; i <= static_cast<int>(kLastDataType); ++i) {
        const auto type = static_cast<DataType>(i);
        t.addField({std::string(dataTypeName(type)), type, isTextual(type) ? 8 : 0,
                    static_cast<std::int16_t>(type == DataType::BCD ? -2 : 0), {}});
    }
    for (int r = 0; r < rows; ++r) {
        std::vector<Value> values;
        for (std::size_t c = 0; c < t.fields.size(); ++c) {
            const DataType type = t.fields[c].type;
            if ((r + static_cast<int>(c)) % 3 == 0)
                values.emplace_back();
            else if (isTextual(type))
                values.emplace_back(std::string("t\0", 2) + std::to_string(r));
            else if (isTemporal(type))
                values.emplace_back(DateTime{r, static_cast<std::uint32_t>(r) * 1000});
            else if (type == DataType::Boolean)
                values.emplace_back(r % 2 == 0);
            else
                values.emplace_back(r * 3);
        }
        t.appendRow(values);
    }
    return t;
}

TableData noNulls() {
    TableData t;
    t.addField({"V", DataType::Float, 0, 0, {}});
    t.addField({"S", DataType::Memo, 0, 0, {}});
    for (int r = 0; r < 9; ++r)
        t.appendRow({r * 0.5, std::string(static_cast<std::size_t>(r), 'x')});
    return t;
}

void write(const std::string& folder, const char* name, const TableData& t) {
    std::ofstream(folder + "/" + name, std::ios::binary) << packet::encode(t);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    write(folder, "mixed.pkt", mixed());
    write(folder, "every-type.pkt", everyType(3));
    write(folder, "every-type-empty.pkt", everyType(0));
    write(folder, "no-nulls.pkt", noNulls());
    TableData noColumns;
    noColumns.rowCount = 2;
    write(folder, "no-columns.pkt", noColumns);
    // The streamed form, as the web server sends it: blocks that end mid-byte
    // of the NULL bitmaps, and a stream that ends in a failure report.
    const TableData m = mixed();
    std::ofstream(folder + "/streamed.pkt", std::ios::binary) << test::streamOf(m, {1, m.rowCount - 1});
    std::ofstream(folder + "/streamed-failure.pkt", std::ios::binary)
        << packet::streamPrologue(m.fields) + packet::streamFailure("<TITLE>QNV.Net</TITLE>");
    return 0;
}
