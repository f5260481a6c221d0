/*
 * Validates a layout and stops at the first broken rule by throwing. checkReport tests the page,
 * then the styles, then walks the bands in order, checking names and kinds before handing each
 * band to checkBand, which goes on to its objects. Names are thus known to be present by the time
 * the deeper checks put them in their messages.
 */
#include "reports/model/ReportChecks.h"

#include "reports/model/ReportErrors.h"

#include <cmath>
#include <set>
#include <string>

namespace kestros::reports {
namespace {

// The message is built by the caller even when ok is true, so its parts must be valid either way.
void require(bool ok, const std::string& message) {
    if (!ok)
        throw ReportError(message);
}

bool finiteNonNegative(double v) { return std::isfinite(v) && v >= 0; }

void checkBox(const std::string& name, const Box& b) {
    require(std::isfinite(b.left) && std::isfinite(b.top), "O objeto " + name + " tem uma posição inválida.");
    require(finiteNonNegative(b.width) && finiteNonNegative(b.height), "O objeto " + name + " tem um tamanho inválido.");
}

void checkObject(const Report& report, const ReportObject& object) {
    const std::string& name = objectName(object);
    checkBox(name, objectBox(object));
    if (const auto* text = std::get_if<TextObject>(&object)) {
        // An empty style means none was chosen; otherwise the name must match one in
        // report.styles.
        require(text->style.empty() || findStyle(report, text->style),
                "O objeto " + name + " usa o estilo \"" + text->style + "\", que o relatório não tem.");
        require(!text->font || (std::isfinite(text->font->size) && text->font->size > 0),
                "O objeto " + name + " tem uma fonte de tamanho inválido.");
    }
}

void checkBand(const Report& report, const Band& band) {
    require(finiteNonNegative(band.height), "A banda " + band.name + " tem uma altura inválida.");
    // Left may be negative, and an absent width passes because bandWidth works it out.
    require(std::isfinite(band.left) && (!band.width || finiteNonNegative(*band.width)),
            "A banda " + band.name + " tem uma largura inválida.");
    require(band.kind != BandKind::MasterData || !band.dataAlias.empty(),
            "A banda " + band.name + " não está ligada a uma fonte de dados.");
    for (const ReportObject& o : band.objects)
        checkObject(report, o);
}

} // namespace

void checkReport(const Report& report) {
    const PageSetup& page = report.page;
    // NaN already fails the comparison with 0; isfinite is there for infinity, which passes it.
    require(page.printableWidth() > 0 && page.printableHeight() > 0 && std::isfinite(page.printableWidth()) &&
                std::isfinite(page.printableHeight()),
            "As margens não deixam espaço na página.");
    std::set<std::string> styles;
    for (const TextStyle& s : report.styles) {
        require(!s.name.empty(), "Há um estilo sem nome.");
        require(styles.insert(s.name).second, "O estilo \"" + s.name + "\" aparece duas vezes.");
    }
    // Bands and objects share this set, so an object may not bear a band's name, nor the name of
    // an object in another band.
    std::set<std::string> names;
    bool seen[kBandKindCount] = {};
    for (const Band& band : report.bands) {
        require(!band.name.empty(), "Há uma banda sem nome.");
        require(names.insert(band.name).second, "O nome " + band.name + " aparece duas vezes.");
        // Indexed by the enum's value, so kBandKindCount must grow with BandKind.
        bool& kindSeen = seen[static_cast<int>(band.kind)];
        require(!kindSeen, "O relatório tem duas bandas do tipo " + std::string(bandKindName(band.kind)) + ".");
        kindSeen = true;
        for (const ReportObject& o : band.objects) {
            require(!objectName(o).empty(), "A banda " + band.name + " tem um objeto sem nome.");
            require(names.insert(objectName(o)).second, "O nome " + objectName(o) + " aparece duas vezes.");
        }
        checkBand(report, band);
    }
}

} // namespace kestros::reports
