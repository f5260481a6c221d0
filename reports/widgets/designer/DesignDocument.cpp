/*
 * Holds a report layout and makes the changes that undo commands ask for. Objects are found by
 * name and bands by kind, by searching the layout afresh on each call; the private lookups throw
 * ReportError when there is no match, while placeOf returns nothing. A change is made first and
 * its signal emitted last, so listeners that read the layout find it already changed.
 */
#include "reports/widgets/designer/DesignDocument.h"

#include "reports/model/ReportErrors.h"

#include <algorithm>

namespace kestros::reports {

// The size is passed along because a string_view need not end in a null character.
QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

DesignDocument::DesignDocument(Report report, QObject* parent) : QObject(parent), report_(std::move(report)) {}

const ReportObject* DesignDocument::object(std::string_view name) const { return findObject(report_, name); }

// The index is the one insertObject takes, so a place read before takeObject can put the object
// back where it was.
std::optional<ObjectPlace> DesignDocument::placeOf(std::string_view name) const {
    for (const Band& b : report_.bands)
        for (std::size_t i = 0; i < b.objects.size(); ++i)
            if (reports::objectName(b.objects[i]) == name)
                return ObjectPlace{b.kind, static_cast<int>(i)};
    return std::nullopt;
}

int DesignDocument::bandInsertIndex(BandKind kind) const {
    // Compares the enumerators themselves, so BandKind must be declared in printing order and the
    // bands must already be in it. A band goes after those of its own kind, and last if no later
    // kind is present.
    const auto later = std::find_if(report_.bands.begin(), report_.bands.end(),
                                    [kind](const Band& b) { return b.kind > kind; });
    return static_cast<int>(later - report_.bands.begin());
}

bool DesignDocument::nameInUse(std::string_view name) const {
    for (const Band& b : report_.bands) {
        if (b.name == name)
            return true;
        for (const ReportObject& o : b.objects)
            if (reports::objectName(o) == name)
                return true;
    }
    return false;
}

// Bands and objects share one set of names. With Memo1 and Memo3 taken, the stem Memo gives Memo2.
std::string DesignDocument::uniqueName(std::string_view stem) const {
    for (int n = 1;; ++n) {
        std::string name = std::string(stem) + std::to_string(n);
        if (!nameInUse(name))
            return name;
    }
}

void DesignDocument::reset(Report report) {
    // The old commands name objects of the old layout, so they must go with it. Clearing also
    // makes the stack clean, so isModified is already false when layoutReset goes out.
    undo_.clear();
    report_ = std::move(report);
    emit layoutReset();
}

Band& DesignDocument::bandRef(BandKind kind) {
    Band* b = findBand(report_, kind);
    if (!b)
        throw ReportError("O relatório não tem a banda pedida.");
    return *b;
}

// The reference lasts only until objects are next inserted into or taken from that band.
ReportObject& DesignDocument::objectRef(std::string_view name) {
    for (Band& b : report_.bands)
        for (ReportObject& o : b.objects)
            if (reports::objectName(o) == name)
                return o;
    throw ReportError("O relatório não tem o objeto " + std::string(name) + ".");
}

void DesignDocument::replaceObject(std::string_view name, ReportObject value) {
    ReportObject& o = objectRef(name);
    // Copied before the assignment, since the view may point at the very name being overwritten.
    const QString oldName = toQString(name);
    o = std::move(value);
    emit objectChanged(oldName, toQString(reports::objectName(o)));
}

void DesignDocument::setObjectBox(std::string_view name, const Box& box) {
    objectBox(objectRef(name)) = box;
    emit objectPlaced(toQString(name));
}

namespace {

// An index of -1 (or past the end) puts it last.
void putAt(std::vector<ReportObject>& objects, int index, ReportObject object) {
    const auto at =
        index < 0 || index > static_cast<int>(objects.size()) ? objects.end() : objects.begin() + index;
    objects.insert(at, std::move(object));
}

} // namespace

// Emits nothing, so that placeObject can announce a move as one objectPlaced and not as a removal
// and an insertion.
ReportObject DesignDocument::pull(std::string_view name) {
    const std::optional<ObjectPlace> place = placeOf(name);
    if (!place)
        throw ReportError("O relatório não tem o objeto " + std::string(name) + ".");
    std::vector<ReportObject>& objects = bandRef(place->band).objects;
    ReportObject taken = std::move(objects[static_cast<std::size_t>(place->index)]);
    objects.erase(objects.begin() + place->index);
    return taken;
}

void DesignDocument::insertObject(ObjectPlace place, ReportObject object) {
    // Read now, because the object is moved away on the next line.
    const QString name = toQString(reports::objectName(object));
    putAt(bandRef(place.band).objects, place.index, std::move(object));
    emit objectInserted(name);
}

ReportObject DesignDocument::takeObject(std::string_view name) {
    ReportObject taken = pull(name);
    emit objectRemoved(toQString(name));
    return taken;
}

// The index counts without the object itself, which has already left its band: with A, B, C in one
// band, placing A at 2 gives B, C, A.
void DesignDocument::placeObject(std::string_view name, ObjectPlace place, const Box& box) {
    ReportObject o = pull(name);
    objectBox(o) = box;
    putAt(bandRef(place.band).objects, place.index, std::move(o));
    emit objectPlaced(toQString(name));
}

void DesignDocument::setBandHeight(BandKind kind, double height) {
    bandRef(kind).height = height;
    emit bandChanged(kind);
}

void DesignDocument::setBandSettings(BandKind kind, std::string name, std::string dataAlias) {
    Band& b = bandRef(kind);
    b.name = std::move(name);
    b.dataAlias = std::move(dataAlias);
    emit bandChanged(kind);
}

void DesignDocument::insertBand(int index, Band band) {
    // Unlike with objects, -1 means first here and not last: with three bands, -1 becomes 0 and 9
    // becomes 3.
    index = std::clamp(index, 0, static_cast<int>(report_.bands.size()));
    report_.bands.insert(report_.bands.begin() + index, std::move(band));
    emit bandsChanged();
}

Band DesignDocument::takeBand(BandKind kind) {
    const auto it =
        std::find_if(report_.bands.begin(), report_.bands.end(), [kind](const Band& b) { return b.kind == kind; });
    if (it == report_.bands.end())
        throw ReportError("O relatório não tem a banda pedida.");
    // The band leaves with its objects inside, so handing the result to insertBand brings them all
    // back.
    Band taken = std::move(*it);
    report_.bands.erase(it);
    emit bandsChanged();
    return taken;
}

void DesignDocument::setPage(const PageSetup& page) {
    report_.page = page;
    emit pageChanged();
}

} // namespace kestros::reports
