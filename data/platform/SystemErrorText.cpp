#include "data/platform/SystemErrorText.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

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

#ifdef _WIN32
namespace {

// On Windows the system category holds Windows' own error numbers, which are
// no errno values (5 is "access denied" there, an I/O error here): the
// file operations' ones are read as the errno they mean.
int errnoOfWindowsError(int code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_INVALID_NAME:
        return EINVAL;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
        return EIO;
    default:
        return 0;
    }
}

} // namespace
#endif

std::string systemErrorText(const std::error_code& error) {
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        const std::error_condition condition = error.default_error_condition();
        if (condition.category() == std::generic_category())
            return systemErrorText(condition.value());
#ifdef _WIN32
        if (const int mapped = errnoOfWindowsError(error.value()))
            return systemErrorText(mapped);
        return "erro do sistema " + std::to_string(error.value());
#else
        return systemErrorText(error.value());
#endif
    }
    return error.message();
}

} // namespace kestros::platform
