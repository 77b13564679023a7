#pragma once

#include <QStringList>

// The commands of zarvikctl; each takes its run's context and the arguments after its name,
// and returns the exit status.
namespace zarvik::ctl {

struct Context;

int cmdPorts(Context &context, const QStringList &arguments);
int cmdRead(Context &context, const QStringList &arguments);
int cmdProgram(Context &context, const QStringList &arguments);
int cmdShow(Context &context, const QStringList &arguments);
int cmdDiff(Context &context, const QStringList &arguments);
int cmdCheck(Context &context, const QStringList &arguments);
int cmdReport(Context &context, const QStringList &arguments);
int cmdDoctor(Context &context, const QStringList &arguments);
int cmdBackups(Context &context, const QStringList &arguments);

} // namespace zarvik::ctl
