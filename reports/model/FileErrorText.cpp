/*
 * Puts a failed file operation into Portuguese words, from the system's error number when there is
 * one and from the file object's own error kind otherwise.
 */
#include "reports/model/FileErrorText.h"

#include "data/platform/SystemErrorText.h"

namespace kestros::reports {

std::string fileErrorText(const QFileDevice& file, int errnoAfter) {
    if (errnoAfter != 0)
        return platform::systemErrorText(errnoAfter);
    // Kinds without a case of their own, a timeout for instance, get the general wording.
    switch (file.error()) {
    case QFileDevice::ReadError:
        return "erro de leitura";
    case QFileDevice::WriteError:
        return "erro de gravação";
    case QFileDevice::ResourceError:
        return "faltam recursos do sistema (disco cheio?)";
    case QFileDevice::PermissionsError:
        return "permissão negada";
    case QFileDevice::RenameError:
        return "não foi possível substituir o arquivo";
    case QFileDevice::OpenError:
        return "não foi possível abrir o arquivo";
    default:
        return "erro do sistema de arquivos";
    }
}

} // namespace kestros::reports
