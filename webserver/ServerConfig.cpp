/*
 * Checks a server configuration before use. validate throws ConfigError at the first broken rule,
 * so later checks can rely on earlier ones; startupWarning returns a text for the one risky setup
 * validate lets through on request, plain HTTP beyond loopback. Both judge the listen address with
 * isLoopbackAddress.
 */
#include "webserver/ServerConfig.h"

#include <arpa/inet.h>

namespace kestros::webserver {

// Nothing is resolved: apart from the literal "localhost", a host name fails both parses and
// counts as not loopback.
bool isLoopbackAddress(const std::string& address) {
    if (address == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

void validate(const ServerConfig& c) {
    if (c.embedded && !isLoopbackAddress(c.listen))
        throw ConfigError("--embedded abre os arquivos de banco sem conferir senha nenhuma, então o servidor só escuta "
                          "em loopback; " + c.listen + " não é um endereço de loopback");
    // The two emptiness tests differ exactly when one of the pair is given without the other.
    if (c.tlsCertificate.empty() != c.tlsKey.empty())
        throw ConfigError("--tls-cert e --tls-key andam juntos: informe o certificado e a sua chave privada");
    if (!c.tls() && !c.insecureHttp && !isLoopbackAddress(c.listen))
        throw ConfigError("cada pedido leva a senha do banco de dados, e " + c.listen +
                          " não é um endereço de loopback: indique --tls-cert e --tls-key para atender em HTTPS, "
                          "ou --insecure-http para aceitar HTTP sem criptografia nessa rede");
    // Port 0 is accepted.
    if (c.port < 0 || c.port > 65535)
        throw ConfigError("--port deve estar entre 0 e 65535");
    if (c.threads < 1 || c.threads > 1024)
        throw ConfigError("--threads deve estar entre 1 e 1024");
    if (c.compressionLevel < 1 || c.compressionLevel > 9)
        throw ConfigError("--compression-level deve estar entre 1 e 9");
    if (c.maxBodyBytes < 64)
        throw ConfigError("--max-body deve ser de pelo menos 64 bytes");
    if (c.maxConnections < 1 || c.maxConnections > 10000)
        throw ConfigError("--max-connections deve estar entre 1 e 10000");
    if (c.maxConnectionsPerClient > c.maxConnections)
        throw ConfigError("--max-connections-per-client não pode passar de --max-connections");
    if (c.moduleName.empty() || c.moduleName.find('/') != std::string::npos)
        throw ConfigError("--module deve ser um só trecho de caminho, sem \"/\"");
}

std::optional<std::string> startupWarning(const ServerConfig& c) {
    // Apart from insecureHttp, this mirrors validate's rule on plain HTTP; keep the two in step.
    if (!c.insecureHttp || c.tls() || isLoopbackAddress(c.listen))
        return std::nullopt;
    return "ATENÇÃO: escutando em HTTP sem criptografia em " + c.listen +
           " (--insecure-http): as senhas do banco de dados que os pedidos levam podem ser lidas por quem "
           "estiver no caminho. Use --tls-cert e --tls-key.";
}

} // namespace kestros::webserver
