#include "data/platform/SystemErrorText.h"

#include <cerrno>

namespace kestros::platform {

std::string systemErrorText(int code) {
    switch (code) {
    case ENOENT:
        return "arquivo ou pasta inexistente";
    case EACCES:
        return "permissão negada";
    case EPERM:
        return "operação não permitida";
    case EEXIST:
        return "o arquivo já existe";
    case ENOTDIR:
        return "parte do caminho não é uma pasta";
    case EISDIR:
        return "é uma pasta";
    case ENOSPC:
        return "não há espaço livre no disco";
    case EROFS:
        return "a unidade é somente leitura";
    case ENAMETOOLONG:
        return "nome de arquivo longo demais";
    case EMFILE:
    case ENFILE:
        return "arquivos abertos demais";
    case EIO:
        return "erro de leitura ou gravação no disco";
    case EBUSY:
        return "o arquivo está em uso";
    case EINVAL:
        return "nome de arquivo inválido";
    case EXDEV:
        return "o destino fica em outra unidade";
    case ENOTEMPTY:
        return "a pasta não está vazia";
#ifdef EDQUOT
    case EDQUOT:
        return "a cota de disco do usuário se esgotou";
#endif
    default:
        return "erro do sistema " + std::to_string(code);
    }
}

std::string systemErrorText(const std::error_code& error) {
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return systemErrorText(error.default_error_condition().category() == std::generic_category()
                                   ? error.default_error_condition().value()
                                   : error.value());
    return error.message();
}

} // namespace kestros::platform
