#include "ui/library/ZLFileNameFilter.h"

namespace
{
// The C library's wide classification follows the locale, which is "C" in the program, where no
// accented letter counts; letters of other scripts are therefore taken by their code point.
bool isLetterOrDigitAnyScript (juce::juce_wchar c)
{
    if (c < 0x80)
        return juce::CharacterFunctions::isLetterOrDigit (static_cast<char> (c));
    return c >= 0xc0 && c != 0xd7 && c != 0xf7 && !(c >= 0x2000 && c <= 0x2bff) && !(c >= 0xfe00 && c <= 0xfe6f)
           && !(c >= 0xff00 && c <= 0xff20) && c != 0xfeff && c != 0xfffd;
}
} // namespace

juce::String ZLFileNameFilter::filterNewText (juce::TextEditor&, const juce::String& newInput)
{
    juce::String kept;
    for (auto p = newInput.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isLetterOrDigitAnyScript (c) || allowedCharacters.containsChar (c))
            kept += juce::String::charToString (c);
    }
    return kept;
}
