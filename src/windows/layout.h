#pragma once

// Where every window sits and where its buttons, plates and labels are, in
// layout pixels from the window's top-left corner (positions from BoardLeft,
// the screen width minus 300). On a screen shorter than the layout every
// window is drawn smaller by one factor (PictureWindow::layoutScale), these
// numbers and the pictures with it. The one copy of these numbers: windows and unit
// tests include this header, and tools/layout.py reads it for the end-to-end
// tests, the screenshots and the picture generator (tools/art draws the
// pictures to them), so keep every value a plain literal in one of the forms
// below.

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
// The statistics, history and watcher windows: this far left of BoardLeft,
// never past the screen's left edge.
inline constexpr QPoint kStatisticsFromLeft{-724, 4};
inline constexpr QPoint kHistoryFromLeft{-500, 60};
inline constexpr QPoint kWatchFromLeft{-350, 40};
inline constexpr QPoint kSettingsFromLeft{-320, 140};
inline constexpr QPoint kAcrossFromLeft{-580, 40};

// Board: 46 rows of 11 cells and a footer of totals.
inline constexpr std::array<int, 12> kBoardColumnX{0, 7, 27, 47, 67, 91, 111, 131, 151, 176, 196, 216};
inline constexpr int kBoardFirstRowY = 6;
inline constexpr int kBoardRowPitch = 15;
inline constexpr int kBoardFooterY = 697;
inline constexpr QSize kBoardCellSize{19, 14};
// The board's numbers as ready lettering (board/captions.png): a cell-sized box
// for each of 0 (empty) to the largest, a row per style (cells, last row, footer).
inline constexpr int kBoardLargestCaption = 46;
inline constexpr int kBoardCaptionStyles = 3;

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
// The drawn close button: no hotspot of its own, a press on the bare page closes.
inline constexpr QRect kHelpClose{44, 658, 64, 28};
// The drawn settings button, right of the drawn close button.
inline constexpr QRect kHelpSettings{134, 658, 64, 28};

// Badge: the lamp.
inline constexpr QRect kBadgeLamp{1, 26, 30, 40};

// Simulator: the animal shown, the "当" sign, the exit button.
inline constexpr QRect kSimulatorAnimal{65, 42, 53, 34};
inline constexpr QRect kSimulatorSign{53, 19, 79, 21};
inline constexpr QRect kSimulatorExit{71, 81, 38, 18};

// Random pick: the reel.
inline constexpr QRect kPickReel{55, 32, 35, 35};

// Alert strip: just left of the board, a slot per column of the road one step apart.
inline constexpr QPoint kAlertsFromLeft{-14, 60};
inline constexpr QRect kAlertsFirstSlot{3, 6, 24, 28};
inline constexpr int kAlertsSlotStep = 30;

// History window: the list of runs (a header, then the rows) in four columns
// (their left edges, and one past the last); the picked run's note under it;
// a row of the table filter and two plates (edit the table and note, import a
// CSV); the save and close buttons and the status line between them.
inline constexpr int kHistoryHeaderTop = 34;
inline constexpr int kHistoryRowsTop = 52;
inline constexpr int kHistoryRowHeight = 16;
inline constexpr int kHistoryRows = 14;
inline constexpr std::array<int, 5> kHistoryColumnLeft{10, 112, 214, 254, 350};
inline constexpr QRect kHistoryNote{10, 280, 460, 18};
inline constexpr QRect kHistoryFilter{10, 302, 120, 24};
inline constexpr QRect kHistoryLabel{134, 302, 100, 24};
inline constexpr QRect kHistoryImport{238, 302, 100, 24};
inline constexpr QRect kHistorySave{10, 332, 120, 24};
inline constexpr QRect kHistoryClose{270, 332, 80, 24};
inline constexpr QRect kHistoryStatus{134, 332, 132, 24};
inline constexpr QRect kHistoryAcross{362, 332, 108, 24}; // opens the look across runs
// The picked run's spins, beside the runs on the same rows (left edge, one past the right).
inline constexpr std::array<int, 2> kHistorySpinColumn{362, 470};

// Looking across runs: the table's name and the two days, each a field with a
// step plate either side (back, forth), the ranges' plates one step apart and
// the summary; the hits table (its columns' left edges and one past the last),
// the fit test's box beside it, the line on the longest misses, the chart of
// spins per day under its title bar, and close.
inline constexpr QRect kAcrossTable{34, 34, 150, 20};
inline constexpr QRect kAcrossFrom{34, 58, 86, 20};
inline constexpr QRect kAcrossTo{182, 58, 86, 20};
inline constexpr int kAcrossStepWidth = 18;
inline constexpr QRect kAcrossFirstRange{320, 58, 52, 20};
inline constexpr int kAcrossRangeStep = 58;
inline constexpr int kAcrossRanges = 4;
inline constexpr QRect kAcrossSummary{230, 34, 320, 20};
inline constexpr int kAcrossHeaderTop = 86;
inline constexpr int kAcrossRowsTop = 104;
inline constexpr int kAcrossRowHeight = 16;
inline constexpr std::array<int, 7> kAcrossColumnLeft{10, 64, 120, 180, 240, 304, 398};
inline constexpr QRect kAcrossFit{406, 86, 144, 194};
inline constexpr QRect kAcrossMisses{10, 288, 540, 18};
inline constexpr QRect kAcrossChartBar{10, 312, 540, 18};
inline constexpr QRect kAcrossChart{10, 332, 540, 94};
inline constexpr QRect kAcrossClose{470, 436, 80, 24};

// Settings window: a row per choice, its label at the left and its plates one
// step apart (the first plate's top is the row's), then the table's name, the
// button that puts every window back home, and close.
inline constexpr std::array<int, 5> kSettingsRowTop{38, 64, 90, 116, 142};
inline constexpr int kSettingsLabelLeft = 12;
inline constexpr QSize kSettingsPlateSize{64, 20};
inline constexpr int kSettingsFirstPlateLeft = 86;
inline constexpr int kSettingsPlateStep = 70;
inline constexpr QRect kSettingsName{86, 170, 204, 22};
inline constexpr QRect kSettingsHome{12, 206, 170, 24};
inline constexpr QRect kSettingsClose{210, 206, 80, 24};

// Watcher window: the live preview, the question, the status line, the nine
// taught samples one step apart, the four buttons (选区, 看屏, 全忘, 关闭).
inline constexpr QRect kWatchPreview{10, 34, 150, 104};
inline constexpr QRect kWatchQuestion{170, 34, 150, 104};
inline constexpr QRect kWatchStatus{10, 142, 310, 18};
inline constexpr QRect kWatchFirstSample{10, 166, 32, 32};
inline constexpr int kWatchSampleStep = 35;
// An animal with several samples shows each small, two by two in its cell.
inline constexpr QSize kWatchSampleSlot{16, 16};
inline constexpr std::array<int, 4> kWatchButtonLeft{10, 90, 170, 250};
inline constexpr int kWatchButtonTop = 232;
inline constexpr QSize kWatchButtonSize{70, 26};

// Statistics window: title, the four period plates one step apart, the
// simulated-spins toggle, the plates that open the history and the watcher.
inline constexpr QRect kStatisticsTitle{6, 6, 518, 22};
inline constexpr QRect kStatisticsFirstPeriod{10, 32, 46, 20};
inline constexpr int kStatisticsPeriodStep = 50;
inline constexpr int kStatisticsPeriods = 4;
inline constexpr QRect kStatisticsSimulatedToggle{380, 32, 140, 20};
inline constexpr QRect kStatisticsHistoryPlate{236, 32, 60, 20};
inline constexpr QRect kStatisticsWatcherPlate{304, 32, 60, 20};
inline constexpr QRect kStatisticsSettingsPlate{466, 7, 52, 20}; // in the title strip
inline constexpr QRect kStatisticsClose{412, 7, 48, 20}; // drawn by the window, left of 设置
// Two tables (the period's, the run's), each a scope bar, a header and a row
// per column of the road; their columns: the name, then a width per statistic
// (the window's column table reads one each, in order; the odds last and widest).
inline constexpr std::array<int, 2> kStatisticsTableTop{58, 280};
inline constexpr int kStatisticsTableLeft = 10;
inline constexpr int kStatisticsNameWidth = 54;
inline constexpr std::array<int, 9> kStatisticsColumnWidths{48, 48, 48, 48, 48, 48, 48, 48, 72};
inline constexpr int kStatisticsScopeHeight = 20;
inline constexpr int kStatisticsHeaderHeight = 18;
inline constexpr int kStatisticsRowHeight = 16;
inline constexpr QRect kStatisticsLegend{10, 498, 510, 16};
inline constexpr QRect kStatisticsNotice{10, 516, 510, 16};
// The streak chart: its bar with the scroll buttons, then the grid of cells.
inline constexpr QRect kStatisticsChartBar{10, 536, 510, 18};
inline constexpr QRect kStatisticsChartBack{470, 537, 22, 16};
inline constexpr QRect kStatisticsChartForward{496, 537, 22, 16};
inline constexpr int kStatisticsChartTop = 556;
inline constexpr int kStatisticsChartCell = 13;
inline constexpr int kStatisticsChartColumns = 39;
inline constexpr int kStatisticsChartRows = 6;

// Diagnostics panel (no picture): three rows of labels, indexed from 1.
inline constexpr QSize kDiagnosticsSize{1280, 800};
inline constexpr std::array<int, 11> kDiagnosticsCommandX{0, 400, 450, 502, 552, 602, 654, 704, 754, 804, 854};
inline constexpr int kDiagnosticsCommandY = 720;
inline constexpr QSize kDiagnosticsCommandSize{48, 18};
inline constexpr std::array<int, 9> kDiagnosticsReadoutX{0, 400, 450, 502, 552, 604, 654, 709, 759};
inline constexpr int kDiagnosticsReadoutY = 740;
inline constexpr QSize kDiagnosticsReadoutSize{49, 13};
// The view markers, one step apart from the first.
inline constexpr int kDiagnosticsMarkerX = 400;
inline constexpr int kDiagnosticsMarkerStep = 24;
inline constexpr int kDiagnosticsMarkerY = 755;
inline constexpr QSize kDiagnosticsMarkerSize{23, 12};

} // namespace rr::layout
