#pragma once

// The folder redirect is shared by every suite that links the engine.
#include "support/engine/AppTestFolders.h"
