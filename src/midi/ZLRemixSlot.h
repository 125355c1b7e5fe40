#pragma once

#include "sequencer/ZLRiffSnapshot.h"

#include <array>

/** One remix slot: a whole arrangement, one snapshot per riff. An empty slot has every flag clear
    and six default snapshots. */
struct ZLRemixSlot
{
    /** The slot holds an arrangement. */
    bool active = false;
    /** Protected from storing, generating and clearing; erasing it only unlocks it. */
    bool locked = false;
    /** Stored from the live riffs by the user rather than generated. */
    bool user = false;
    /** The snapshots are complete; otherwise only their steps and notes mean something. */
    bool fullState = false;
    std::array<ZLRiffSnapshot, 6> snapshots;

    /** The four flags alone, for painting. */
    struct Flags
    {
        bool active = false, locked = false, user = false, fullState = false;
    };
    Flags getFlags() const noexcept { return {active, locked, user, fullState}; }
};
