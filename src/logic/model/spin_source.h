#pragma once

#include <cstdint>

#include <QString>

namespace rr {

// Where a spin came from; kept with the spin wherever it is stored.
enum class SpinSource : std::uint8_t {
    Pad, // the entry pad
    Key, // a key while a recorder window has the focus
    GlobalKey, // a key grabbed while another program has the focus
    Simulator,
    Diagnostics, // the diagnostics panel's feed
    Auto, // recognised on the screen
};

/* "pad", "key", "global-key", "simulator", "diagnostics" or "auto". */
QString sourceName(SpinSource source);
/* The source of a name sourceName gives; Pad for any other. */
SpinSource sourceOfName(const QString& name);

} // namespace rr
