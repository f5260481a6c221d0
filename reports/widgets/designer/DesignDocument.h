#pragma once

#include "reports/model/Report.h"

#include <QObject>
#include <QUndoStack>

#include <optional>
#include <string>
#include <string_view>

namespace kestros::reports {

// Where an object stands: its band and its place in the band's drawing order.
struct ObjectPlace {
    BandKind band = BandKind::MasterData;
    int index = 0;
    friend bool operator==(const ObjectPlace&, const ObjectPlace&) = default;
};

// The layout a designer edits, with the undo stack of its edits. Objects are
// known by name (names are unique across a report), so commands stay valid
// whatever was done and undone before them.
//
// The edit functions are for the undo commands: every change goes through one
// of them and is announced by one signal, which the canvas and the panels
// follow. The functions keep the layout's rules only as far as the commands
// need; the commands are built by code that keeps names unique and bands of a
// kind single.
class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(Report report, QObject* parent = nullptr);

    const Report& report() const { return report_; }
    QUndoStack& undoStack() { return undo_; }
    bool isModified() const { return !undo_.isClean(); }

    const ReportObject* object(std::string_view name) const;
    std::optional<ObjectPlace> placeOf(std::string_view name) const;
    const Band* band(BandKind kind) const { return findBand(report_, kind); }
    // Where a band of this kind goes so that bands stay in printing order.
    int bandInsertIndex(BandKind kind) const;

    // A name no band or object has: the stem followed by the first free number.
    std::string uniqueName(std::string_view stem) const;
    bool nameInUse(std::string_view name) const;

    // Starts over on another layout: nothing to undo, nothing modified.
    void reset(Report report);

    void replaceObject(std::string_view name, ReportObject value); // the value may carry a new name
    void setObjectBox(std::string_view name, const Box& box);
    void insertObject(ObjectPlace place, ReportObject object);
    ReportObject takeObject(std::string_view name);
    // Moves an object to another band or place and gives it a box there. An
    // index of -1 puts it last.
    void placeObject(std::string_view name, ObjectPlace place, const Box& box);

    void setBandHeight(BandKind kind, double height);
    void setBandSettings(BandKind kind, std::string name, std::string dataAlias);
    void insertBand(int index, Band band);
    Band takeBand(BandKind kind);
    void setPage(const PageSetup& page);

signals:
    void objectChanged(const QString& oldName, const QString& newName);
    void objectInserted(const QString& name);
    void objectRemoved(const QString& name);
    void objectPlaced(const QString& name);     // band, order or box changed
    void bandChanged(kestros::reports::BandKind kind); // height, name or data
    void bandsChanged();                         // a band came or went, with its objects
    void pageChanged();
    void layoutReset();

private:
    Band& bandRef(BandKind kind);
    ReportObject& objectRef(std::string_view name);
    ReportObject pull(std::string_view name); // out of its band, without a word

    Report report_;
    QUndoStack undo_;
};

QString toQString(std::string_view text);

} // namespace kestros::reports
