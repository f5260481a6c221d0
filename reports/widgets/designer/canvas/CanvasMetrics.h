#pragma once

namespace kestros::reports::canvas {

// The canvas is laid out in report units, like the page it shows.
inline constexpr double kCaptionHeight = 16; // the strip naming a band, above it
inline constexpr double kBandGap = 8;        // below each band; grabbing it drags the band's height
inline constexpr double kGripPixels = 7;     // grips keep their size on screen at any zoom
inline constexpr double kLineHitWidth = 6;   // a thin line is grabbed within this width

// Stacking of a band's children: objects over the height grip, grips over all.
inline constexpr double kBandGripZ = -1;
inline constexpr double kGripZ = 10;

} // namespace kestros::reports::canvas
