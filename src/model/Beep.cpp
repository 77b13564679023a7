/*
 * Holds one replaceable handler and calls it on each beep.
 */
#include "Beep.h"

#include <utility>

namespace zarvik {

namespace {
BeepHandler &handlerSlot()
{
    // Built on first use, so static initialisation order does not matter.
    static BeepHandler handler;
    return handler;
}
} // namespace

void beep()
{
    if (handlerSlot())
        handlerSlot()();
}

BeepHandler setBeepHandler(BeepHandler handler)
{
    return std::exchange(handlerSlot(), std::move(handler));
}

} // namespace zarvik
