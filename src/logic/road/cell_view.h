#pragma once

#include <array>
#include <cstdint>

#include "logic/road/road_model.h"

namespace rr {

// ViewFlags(1..5): standard, colour, icon, omission, simulator running. Index 0 unused.
using ViewFlagArray = std::array<std::int32_t, 6>;

namespace view {
inline constexpr int Standard = 1;
inline constexpr int Colour = 2;
inline constexpr int Icon = 3;
inline constexpr int Omission = 4;
inline constexpr int Simulating = 5;
} // namespace view

inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kMissText = 0x404040;
inline constexpr std::uint32_t kMissTextLastRow = 0x000000;
inline constexpr std::uint32_t kFooterText = 0x000080;
inline constexpr std::uint32_t kFooterTextHigh = 0xFF0000;

// What one board cell shows. Colours are 0xRRGGBB.
struct CellView
{
    int picture{-1}; // index into the board store Pc, -1 for none
    std::uint32_t background{kWhite};
    std::int32_t caption{0}; // miss count shown, 0 for an empty caption
    std::uint32_t textColour{kMissText};
    int fontSize{8};
    std::int32_t watched{0}; // 1: the row's own animal cell of a spin the watcher recorded, marked (an int: no padding)
    std::int32_t picked{0}; // the row picked for a correction: 1 to change or remove, 2 to insert before

    friend bool operator==(const CellView&, const CellView&) = default;
};

struct FooterView
{
    std::int32_t caption{0}; // hit total shown, 0 for an empty caption
    std::uint32_t textColour{kFooterText};

    friend bool operator==(const FooterView&, const FooterView&) = default;
};

/* 1 <= column <= 11 */
FooterView footerView(const Road& road, int column);

/* Row tint in colour mode for a row of kind k: pigeon, peacock, monkey, panda. */
constexpr std::uint32_t rowTint(std::int32_t kind)
{
    switch (kind) {
    case kind::Pigeon:
        return 0xFF8080;
    case kind::Peacock:
        return 0xFFC080;
    case kind::Monkey:
        return 0xFFFF80;
    case kind::Panda:
        return 0x80FF80;
    default:
        return kWhite;
    }
}

/* 1 <= row <= 46, 1 <= column <= 11. Inline: the board asks for all 506 cells
   on every change. */
inline CellView cellView(const Road& road, const ViewFlagArray& flags, int row, int column)
{
    CellView cell;
    const std::int32_t v = road.HitGrid[row][column];
    if (v >= 1 && v <= kColumns)
        cell.picture = (flags[view::Icon] != 0 && isAnimal(v)) ? 0 : v;
    if (flags[view::Colour] == 1)
        cell.background = rowTint(road.RowKindGrid[row][column]);
    if (flags[view::Omission] == 1) {
        cell.caption = road.MissGrid[row][column];
        if (row == kRows) {
            cell.textColour = kMissTextLastRow;
            cell.fontSize = 9;
        }
    }
    return cell;
}

} // namespace rr
