#pragma once

namespace kestros::reports {

// Positions and sizes of a layout are report units of 1/96 inch: a unit is a
// pixel of a screen at 100 % and a CSS pixel, so layouts drawn on screen keep
// their size on paper. Paper sizes and margins are kept in millimetres, as
// users think of them.
inline constexpr double kUnitsPerInch = 96.0;
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kUnitsPerMm = kUnitsPerInch / kMmPerInch;
inline constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;

constexpr double mmToUnits(double mm) { return mm * kUnitsPerMm; }
constexpr double unitsToMm(double units) { return units / kUnitsPerMm; }

// Layout arithmetic is done in doubles; positions closer than this are equal,
// so that 18.9 * 48 rows still fit where the design says they do.
inline constexpr double kUnitEpsilon = 1e-6;

} // namespace kestros::reports
