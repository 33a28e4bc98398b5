#pragma once

// Where every window sits and where its buttons are, in pixels from the
// window's top-left corner (positions from BoardLeft, the screen width minus
// 300). The one copy of these numbers: windows and unit tests include this
// header, and tools/layout.py reads it for the end-to-end tests, so keep every
// value a plain literal in one of the forms below.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

namespace rr::layout {

// Window positions, from BoardLeft.
inline constexpr QPoint kBoardFromLeft{18, 0};
inline constexpr QPoint kPadFromLeft{-360, 650};
inline constexpr QPoint kConfirmFromLeft{-160, 234};
inline constexpr QPoint kSimulatorFromLeft{-190, 500};
inline constexpr QPoint kPickFromLeft{-164, 350};
inline constexpr QPoint kHelpFromLeft{18, 0};
// The toolbar sits at the board's right edge, wherever the board is at its load.
inline constexpr QPoint kToolbarFromBoard{242, 60};
// The statistics window: this far left of BoardLeft, never past the screen's edge.
inline constexpr QPoint kStatisticsFromLeft{-724, 4};

// Board: 46 rows of 11 cells and a footer of totals.
inline constexpr std::array<int, 12> kBoardColumnX{0, 7, 27, 47, 67, 91, 111, 131, 151, 176, 196, 216};
inline constexpr int kBoardFirstRowY = 6;
inline constexpr int kBoardRowPitch = 15;
inline constexpr int kBoardFooterY = 697;
inline constexpr QSize kBoardCellSize{19, 14};

// Toolbar: ten plate buttons, top to bottom.
enum ToolbarButton {
    Close = 1,
    Hide = 2,
    Help = 3,
    Simulate = 4,
    Clear = 5,
    Standard = 6,
    Colour = 7,
    Icon = 8,
    Omission = 9,
    Pick = 10,
};
inline constexpr std::array<int, 11> kToolbarButtonTop{0, 299, 327, 355, 393, 431, 459, 487, 515, 543, 581};
inline constexpr QSize kToolbarButtonSize{32, 22};

// Entry pad: the animals 1-8 in a row, the undo, the shark below the bar.
enum PadButton {
    PadUndo = 9,
    PadShark = 10,
};
inline constexpr std::array<int, 9> kPadAnimalX{0, 71, 99, 127, 155, 192, 220, 248, 276};
inline constexpr int kPadAnimalY = 7;
inline constexpr QSize kPadAnimalSize{25, 25};
inline constexpr QRect kPadUndo{312, 9, 36, 20};
inline constexpr QRect kPadUndoPlate{312, 9, 39, 22}; // the plate is larger than its hotspot
inline constexpr QRect kPadShark{167, 41, 35, 25};
inline constexpr QRect kPadMarker{184, 4, 4, 32};

// Clear confirmation.
inline constexpr QRect kConfirmYes{8, 33, 28, 21};
inline constexpr QRect kConfirmNo{40, 33, 28, 21};

// Help window: the two links.
inline constexpr QRect kHelpGuide{51, 595, 141, 22};
inline constexpr QRect kHelpAbout{51, 618, 141, 22};

// Badge: the lamp.
inline constexpr QRect kBadgeLamp{1, 26, 30, 40};

// Simulator: the animal shown, the "当" sign, the exit button.
inline constexpr QRect kSimulatorAnimal{65, 42, 53, 34};
inline constexpr QRect kSimulatorSign{53, 19, 79, 21};
inline constexpr QRect kSimulatorExit{71, 81, 38, 18};

// Random pick: the reel.
inline constexpr QRect kPickReel{55, 32, 35, 35};

} // namespace rr::layout
