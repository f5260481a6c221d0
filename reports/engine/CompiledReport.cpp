/*
 * Turns a checked report layout into what paging needs: band and object templates, a style table,
 * and a text source for whatever changes with the row or page. compileReport walks the bands once
 * and fills the templates and LayoutTexts side by side, so a band index and an object index mean
 * the same object in both. Texts that never change are written out here and stored with the
 * layout.
 */
#include "reports/engine/CompiledReport.h"

#include "reports/engine/CompiledText.h"
#include "reports/engine/StyleTable.h"
#include "reports/model/ReportChecks.h"
#include "reports/model/ReportErrors.h"

#include <memory>
#include <optional>
#include <vector>

namespace kestros::reports {
namespace {

// The texts that differ per instance, written from the compiled texts; shares
// the data sources so that they live as long as the pages that read them.
class LayoutTexts final : public TextSource {
public:
    // A line object has an empty slot, which keeps the indexes equal to those in the band
    // templates.
    std::vector<std::vector<std::optional<CompiledText>>> texts; // per band, per object
    // The compiled texts point to their sources by plain pointer, so these shared owners must stay
    // as long as the texts do.
    std::vector<std::shared_ptr<const ReportDataSource>> sources;

    void appendText(std::uint16_t band, std::uint16_t object, const TextContext& context,
                    std::string& out) const override {
        if (const auto& t = texts[band][object])
            t->append(out, context);
    }
    // Gives nothing for a line, or for a text that is more than a single field; callers then have
    // only the written text.
    std::optional<ItemValue> value(std::uint16_t band, std::uint16_t object, std::uint32_t row) const override {
        const auto& t = texts[band][object];
        return t ? t->singleValue(row) : std::nullopt;
    }
    std::size_t memoryBytes() const override {
        std::size_t bytes = sizeof(*this);
        for (const auto& band : texts)
            bytes += band.capacity() * sizeof(std::optional<CompiledText>);
        return bytes;
    }
};

// Null means the report has no master data band, which is allowed and leaves the row count at 0.
// An alias that is not registered throws instead.
const ReportDataSource* rowSourceOf(const Report& report, const DataSources& sources) {
    const Band* master = findBand(report, BandKind::MasterData);
    if (!master)
        return nullptr;
    const ReportDataSource* source = sources.find(master->dataAlias);
    if (!source)
        throw ReportError("A banda " + master->name + " usa a fonte de dados \"" + master->dataAlias +
                          "\", que não foi registrada.");
    return source;
}

ObjectTemplate lineTemplate(const LineObject& line) {
    ObjectTemplate t;
    t.kind = ObjectKind::Line;
    t.name = line.name;
    t.box = line.box;
    t.anchor = line.anchor;
    t.lineWidth = line.lineWidth;
    t.colour = line.colour;
    return t;
}

ObjectTemplate textTemplate(const TextObject& text, StyleTable& styles) {
    ObjectTemplate t;
    t.name = text.name;
    t.box = text.box;
    t.anchor = text.anchor;
    t.autoWidth = text.autoWidth;
    t.style = styles.idOf(text);
    t.hAlign = text.hAlign;
    t.vAlign = text.vAlign;
    t.wordWrap = text.wordWrap;
    t.clipped = text.clipped;
    t.padding = text.padding;
    t.frame = styles.frameOf(text);
    return t;
}

} // namespace

PreparedReport::Layout compileReport(const Report& report, const DataSources& sources, const PrepareContext& context) {
    checkReport(report);
    // Bands and objects are addressed by 16-bit indexes in TextSource, so more than 65535 of
    // either cannot be told apart and is refused.
    if (report.bands.size() > 0xffff)
        throw ReportError("O relatório tem bandas demais.");
    const ReportDataSource* rowSource = rowSourceOf(report, sources);
    // Date and time are formatted once, before any text is compiled, so every text of the report
    // carries the same moment.
    auto workstation = std::make_shared<const WorkstationPatterns>(context.formats);
    const TextScope scope{sources, rowSource, workstation, workstation->shortDate.format(context.now, context.formats),
                          workstation->longTime.format(context.now, context.formats)};

    PreparedReport::Layout compiled;
    compiled.rowCount = rowSource ? rowSource->rowCount() : 0;
    auto texts = std::make_shared<LayoutTexts>();
    for (const std::string& alias : sources.aliases())
        texts->sources.push_back(sources.share(alias));
    StyleTable styles(report);
    for (const Band& band : report.bands) {
        BandTemplate bt{band.kind, band.name, band.left, bandWidth(report, band), band.height, {}};
        auto& bandTexts = texts->texts.emplace_back();
        for (const ReportObject& object : band.objects) {
            const auto* text = std::get_if<TextObject>(&object);
            if (!text) {
                bt.objects.push_back(lineTemplate(std::get<LineObject>(object)));
                bandTexts.emplace_back();
                continue;
            }
            ObjectTemplate t = textTemplate(*text, styles);
            // The reference is good only until bandTexts grows again, so it is not used past this
            // pass of the loop.
            CompiledText& ct = bandTexts.emplace_back(std::in_place, *text, scope).value();
            // A constant text depends on neither row nor page, so an empty context is enough to
            // write it.
            if (ct.isConstant()) {
                std::string constant;
                ct.append(constant, TextContext{});
                t.constantText = compiled.strings.add(constant);
            }
            bt.objects.push_back(std::move(t));
        }
        if (bt.objects.size() > 0xffff)
            throw ReportError("A banda " + band.name + " tem objetos demais.");
        compiled.bands.push_back(std::move(bt));
    }
    compiled.page = report.page;
    // Taken only after the last band, when every text object has been given its style and frame.
    compiled.styles = styles.take();
    compiled.texts = std::move(texts);
    return compiled;
}

} // namespace kestros::reports
