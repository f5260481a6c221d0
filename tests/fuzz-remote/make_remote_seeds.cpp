// Writes the seed inputs of corpus/form/ and corpus/reply/ again: request bodies
// as the module sends them, and replies of each kind (a plain and a compressed
// packet, both whole and streamed, a stream ending in the error page, an error
// page, a broken zlib stream), each behind the reply fuzzer's mode byte.

#include "data/packet/ResultPacket.h"
#include "data/remote/ErrorPage.h"
#include "data/remote/FormEncoding.h"
#include "packet/StreamOf.h"
#include "packet/ZlibOf.h"

#include <filesystem>
#include <fstream>

using namespace kestros;

namespace {

void write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "corpus";
    write(dir / "form" / "sql.txt", remote::formEncode({{"z", "true"},
                                                        {"db", "localhost:/dados/QNV.FDB"},
                                                        {"u", "ANA"},
                                                        {"p", "s3nha"},
                                                        {"q", "select * from kestros where DATA >= '03/05/2008'"}}));
    write(dir / "form" / "login.txt", remote::formEncode({{"db", "C:\\DADOS.FDB"}, {"u", "ANA"}, {"p", ""}}));
    write(dir / "form" / "accents.txt", remote::formEncode({{"q", "update t set n = 'Ação € ñ'"}}));

    TableData t;
    t.addField(FieldDef{"CODIGO", DataType::Integer, 0, 0, "\"T\".\"CODIGO\""});
    t.addField(FieldDef{"NOME", DataType::String, 30, 0, ""});
    t.addField(FieldDef{"DATA", DataType::Date, 0, 0, ""});
    for (int i = 0; i < 20; ++i)
        t.appendRow({Value(i), i % 3 ? Value("Conta " + std::to_string(i)) : Value(),
                     Value(DateTime::fromDate(2024, 1, 1 + i))});
    const std::string packet = packet::encode(t);
    const char plainQuery = 2, compressedQuery = 3, plainStatement = 0;
    write(dir / "reply" / "plain-packet.bin", std::string(1, plainQuery) + packet);
    write(dir / "reply" / "zlib-packet.bin", std::string(1, compressedQuery) + test::zlibOf(packet, Z_BEST_SPEED));
    write(dir / "reply" / "error-page.bin", std::string(1, compressedQuery) + remote::buildErrorPage("Table unknown <T>"));
    write(dir / "reply" / "ok.bin", std::string(1, plainStatement) + "OK");
    // The way qnv-webserver answers: the streamed form, in blocks, plain or
    // compressed, ending in its row count or in the error page.
    const std::string stream = test::streamOf(t, {7, 13});
    write(dir / "reply" / "stream.bin", std::string(1, plainQuery) + stream);
    write(dir / "reply" / "zlib-stream.bin", std::string(1, compressedQuery) + test::zlibOf(stream, Z_BEST_SPEED));
    const std::string failed = test::streamOf(t, {7, 13}).substr(0, stream.size() - packet::streamEnd(0).size()) +
                               packet::streamFailure(remote::buildErrorPage("Integer divide by zero"));
    write(dir / "reply" / "failed-stream.bin", std::string(1, plainQuery) + failed);
    std::string broken = test::zlibOf(packet, Z_BEST_SPEED);
    broken[broken.size() / 2] ^= 0x55;
    write(dir / "reply" / "broken-zlib.bin", std::string(1, compressedQuery) + broken);
    return 0;
}
