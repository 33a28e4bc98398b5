#pragma once

#include <cstdint>

#include <QString>

#include "logic/road/cell_view.h"
#include "logic/road/road_model.h"

namespace rr {

// The state every window shares, one copy per process. The road holds
// ResultLog, RecordCount and GridRow beside the board's grids.
struct ModuleState
{
    Road road;
    ViewFlagArray ViewFlags{};
    std::int32_t CurrentResult{0};
    std::int32_t ReleaseMode{1};
    std::int32_t BoardLeft{0}; // screen width in pixels minus 300
    QString DiagnosticsFolder;
};

/* The anchor of every window: screen width in pixels minus 300. */
constexpr std::int32_t boardLeftFor(std::int32_t screenWidth)
{
    return screenWidth - 300;
}

} // namespace rr
