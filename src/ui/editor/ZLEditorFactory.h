#pragma once

namespace ZL
{
/** Makes the interface every processor's editor: from then on ZLProcessor::createEditor builds a
    ZLEditor. Message thread, before the first editor is asked for; calling it again changes nothing. */
void installEditorFactory();
} // namespace ZL
