#pragma once

#include <QStringList>

namespace zarvik::ctl {

struct Context;

// zarvikctl with the arguments after its name: the command they name, run in `context` (a
// fresh one for each run), its answer on the context's console, and its exit status.
int runZarvikctl(Context &context, QStringList arguments);
// The command the arguments name: the first after the options that may stand before it.
QString commandOf(const QStringList &arguments);

} // namespace zarvik::ctl
