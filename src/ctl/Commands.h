#pragma once

#include <QStringList>

// The commands of zarvikctl; each takes the arguments after its name and returns the
// exit status.
namespace zarvik::ctl {

int cmdPorts(const QStringList &arguments);
int cmdRead(const QStringList &arguments);
int cmdProgram(const QStringList &arguments);
int cmdShow(const QStringList &arguments);
int cmdDiff(const QStringList &arguments);
int cmdCheck(const QStringList &arguments);
int cmdReport(const QStringList &arguments);
int cmdDoctor(const QStringList &arguments);
int cmdBackups(const QStringList &arguments);

} // namespace zarvik::ctl
