// Feeds arbitrary bytes to the report model reader. A file it accepts must
// write back and read again to the same layout; a file it refuses must be
// refused with ModelFileError, and nothing may touch memory it should not.

#include "reports/model/ReportErrors.h"
#include "reports/modelfile/ReportModelFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestros::reports;
    Report layout;
    try {
        layout = readReportModel(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const ModelFileError&) {
        return 0;
    }
    const QByteArray written = writeReportModel(layout); // must not throw: what was read can be written
    if (!(readReportModel(written) == layout))
        std::abort();
    return 0;
}
