#pragma once

#include <QStringList>

namespace zarvik::ctl {

// zarvikctl with the arguments after its name: the command they name, its answer on standard
// output and standard error (or the console's sink), and its exit status.
int runZarvikctl(QStringList arguments);
// The command the arguments name: the first after the options that may stand before it.
QString commandOf(const QStringList &arguments);

} // namespace zarvik::ctl
