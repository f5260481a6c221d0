// kestros-post-writer: one workstation of a posting race (PostRace.h). Posts
// COUNT entries one after another through the module's post path, in the
// mode the host's INI file says (QNV_INI; the cache folder from
// QNV_HOST_DIR), each with a history text of its own.
//
//   kestros-post-writer DATABASE USER PASSWORD COUNT TAG
//
// Says "ready" once connected and waits for a byte on its standard input;
// then writes "ok HISTORY" for each post that went through, "refused
// MESSAGE" for each that raised, and "done".
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "posting/EntryClock.h"
#include "posting/EntryPost.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

using namespace kestros;

namespace {

EntryFields raceEntry(const std::string& history) {
    EntryFields f;
    f.favorecido = "7";
    f.historico = history;
    f.centroCustos = "2.01.1 - Comissões";
    f.movimento = {true, true, "CAIXA GERAL"};
    f.cd = "BORVEX";
    f.debCre = "DÉBITO";
    f.local = {true, true, "P"};
    f.valor = 10.0;
    f.despesa = "SIM";
    f.conta = {false, false, ""};
    f.lancarMovimento = true;
    return f;
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "uso: kestros-post-writer BANCO USUARIO SENHA QUANTOS ETIQUETA\n");
        return 2;
    }
    try {
        TTavikIBDatabase mainDb;
        mainDb.setDatabaseName(argv[1]);
        mainDb.params() = {std::string("user_name=") + argv[2], std::string("password=") + argv[3]};
        mainDb.setConnected(true);
        TTavikIBTransaction transaction;
        TTavikIBQuery query;
        transaction.setDefaultDatabase(&mainDb);
        query.setDatabase(&mainDb);
        query.setTransaction(&transaction);
        PostingTarget target{mainDb, query, transaction, nullptr, processEntryClock()};

        std::printf("ready\n");
        std::fflush(stdout);
        char go = 0;
        if (::read(0, &go, 1) != 1)
            return 3;
        const int count = std::stoi(argv[4]);
        for (int i = 0; i < count; ++i) {
            const std::string history = std::string("CORRIDA ") + argv[5] + " " + std::to_string(i);
            try {
                const auto failure = postEntry(raceEntry(history), target);
                if (failure)
                    std::printf("refused %s\n", oneLine(failure->message).c_str());
                else
                    std::printf("ok %s\n", history.c_str());
            } catch (const std::exception& e) {
                std::printf("refused %s\n", oneLine(e.what()).c_str());
            }
            std::fflush(stdout);
        }
        std::printf("done\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestros-post-writer: %s\n", e.what());
        return 1;
    }
}
