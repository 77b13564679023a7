/*
 * Converts the text to the locale's encoding and flushes it at once.
 */
#include "Answer.h"

#include <cstdio>

namespace zarvik {

void writeAnswer(const QString &text, bool error)
{
    std::fputs(text.toLocal8Bit().constData(), error ? stderr : stdout);
    std::fflush(error ? stderr : stdout);
}

} // namespace zarvik
