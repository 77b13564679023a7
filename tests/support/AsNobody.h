#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

// Runs `work` in a forked child with the rights of user and group 65534 and returns what
// it returned, or nothing when the child failed or took longer than timeoutMs. For cases
// whose point is a missing right, which root (as in CI) never lacks. Without root the
// child keeps the caller's rights.
std::optional<QByteArray> runAsNobody(const std::function<QByteArray()> &work,
                                      int timeoutMs = 10000);
