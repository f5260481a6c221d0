/*
 * Turns the outcome of a failed exchange into an HttpError whose Portuguese message names the
 * address, the proxy if one is in use, and often the QNV.ini setting to look at. HttpClient picks
 * the entry point: fromStatus once a status line outside 200-299 was read, fromTransport when curl
 * failed without one. Both build their text from the same Where, which must be filled in
 * beforehand, and they return the error for the caller to throw.
 */
#include "data/remote/HttpFailure_p.h"

#include <curl/curl.h>

namespace kestros::remote::failure {
namespace {

// Only a count of exactly 1 takes the singular: 1 gives "1 segundo", 30 gives "30 segundos".
std::string seconds(std::chrono::seconds s) {
    return std::to_string(s.count()) + (s.count() == 1 ? " segundo" : " segundos");
}

// curl's own words stay as it wrote them, for whoever has to look closer.
std::string withDetail(std::string text, const std::string& detail) {
    // An empty detail leaves the sentence as it is, without an empty pair of parentheses.
    if (!detail.empty())
        text += " (detalhe: " + detail + ")";
    return text;
}

// "servidor de aplicação (address)", for the sentences to put their article in front.
std::string server(const Where& w) { return "servidor de aplicação (" + w.address + ")"; }

} // namespace

// The code arrives as an int so that the header needs no curl include. Errors built here carry
// status 0, and callers tell them apart by Kind.
HttpError fromTransport(int curlCode, const std::string& detail, const Where& w) {
    using Kind = HttpError::Kind;
    const bool viaProxy = !w.proxy.empty();
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpError(withDetail("Não foi possível encontrar o proxy " + w.proxy +
                                        ". Verifique ProxyHost no QNV.ini.",
                                    detail),
                         0, Kind::Unreachable);
    case CURLE_COULDNT_RESOLVE_HOST:
        return HttpError(withDetail("Não foi possível encontrar o " + server(w) + ". Verifique URLBase no QNV.ini.",
                                    detail),
                         0, Kind::Unreachable);
    case CURLE_COULDNT_CONNECT:
        // With a proxy, curl opens its connection to the proxy, so the message points at the
        // proxy's settings instead of URLBase.
        if (viaProxy)
            return HttpError(withDetail("Não foi possível conectar ao proxy " + w.proxy +
                                            ". Verifique se ele está no ar e ProxyHost e ProxyPorta no QNV.ini.",
                                        detail),
                             0, Kind::Unreachable);
        return HttpError(withDetail("Não foi possível conectar ao " + server(w) +
                                        ". Verifique se ele está no ar e o endereço em URLBase no QNV.ini.",
                                    detail),
                         0, Kind::Unreachable);
    case CURLE_OPERATION_TIMEDOUT:
        // The flag decides which limit is named. With a connect limit of 10 s and a total of 60 s,
        // giving up unconnected after 10 s names WebServerConnectTimeout; transportFailure sets
        // the flag once 60 s have passed, which names WebServerTimeout.
        if (!w.connected)
            return HttpError((viaProxy ? "O proxy " + w.proxy : "O " + server(w)) + " não aceitou" +
                                 " a conexão em " + seconds(w.transport.connectTimeout) +
                                 " (WebServerConnectTimeout no QNV.ini).",
                             0, Kind::Timeout);
        return HttpError("O " + server(w) + " não terminou de responder em " +
                             seconds(w.transport.timeout) +
                             " (WebServerTimeout no QNV.ini); nada foi carregado.",
                         0, Kind::Timeout);
    case CURLE_GOT_NOTHING:
        return HttpError("O " + server(w) + " fechou a conexão sem responder.", 0,
                         Kind::Broken);
    // These codes share one sentence, so curl's detail is what still tells them apart.
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        return HttpError(withDetail("A conexão com o " + server(w) +
                                        " caiu antes do fim da resposta; nada foi carregado.",
                                    detail),
                         0, Kind::Broken);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return HttpError(withDetail("O certificado do " + server(w) +
                                        " não foi aceito: ele não é de uma autoridade de confiança ou não é deste "
                                        "endereço. Nada foi enviado. Verifique URLBase e WebServerCAFile no "
                                        "QNV.ini.",
                                    detail),
                         0, Kind::Certificate);
    // Same Kind as a rejected certificate, but the text names no setting.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return HttpError(withDetail("Não foi possível abrir a conexão segura (HTTPS) com o " + server(w) +
                                        ". Nada foi enviado.",
                                    detail),
                         0, Kind::Certificate);
    // An exception thrown by a sink does not end up here, since post rethrows it before looking at
    // curl's code.
    default:
        return HttpError(withDetail("A troca com o " + server(w) + " falhou.", detail), 0, Kind::Broken);
    }
}

HttpError fromStatus(int status, const std::string& reason, const Where& w) {
    // 404 with "Not Found" gives "HTTP 404 Not Found"; without a reason it is just "HTTP 404".
    std::string code = "HTTP " + std::to_string(status);
    if (!reason.empty())
        code += " " + reason;
    // A proxy that wants credentials answers 407, or 401 to an HTTP/1.0 request.
    if (!w.proxy.empty() && (status == 407 || status == 401))
        return HttpError("O proxy " + w.proxy + " recusou o pedido: o usuário ou a senha do proxy (ProxyUsuario, " +
                             "ProxySenha no QNV.ini) faltam ou estão errados (" + code + ").",
                         status, HttpError::Kind::Status);
    // Other statuses seen through a proxy may come from either side, so both are named.
    const std::string who = w.proxy.empty() ? "O " + server(w) : "O " + server(w) + " ou o proxy " + w.proxy;
    return HttpError(who + " recusou o pedido (" + code + ").", status, HttpError::Kind::Status);
}

} // namespace kestros::remote::failure
