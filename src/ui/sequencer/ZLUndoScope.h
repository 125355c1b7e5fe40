#pragma once

#include "engine/ZLManager.h"

/** One undoable user edit: opens (or nests in) the manager's undo transaction and closes it when the
    scope ends, also when the edit throws. Message thread. */
class ZLUndoScope
{
public:
    explicit ZLUndoScope (ZLManager& m) : manager (m) { manager.beginUndoTransaction(); }
    ~ZLUndoScope() { manager.endUndoTransaction(); }

    ZLUndoScope (const ZLUndoScope&) = delete;
    ZLUndoScope& operator= (const ZLUndoScope&) = delete;

private:
    ZLManager& manager;
};
