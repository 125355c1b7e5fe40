#include "ui/plugins/ZLInstrumentSelector.h"

ZLInstrumentSelector::ZLInstrumentSelector (ZLManager& m)
    : manager (m)
{
}
