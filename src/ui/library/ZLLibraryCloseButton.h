#pragma once

#include "ui/widgets/ZLDrawableButton.h"

#include <memory>

/** The library's close button: the "close" image, "closedown" while held. Owners set its inset and action. */
std::unique_ptr<ZLDrawableButton> makeLibraryCloseButton();
