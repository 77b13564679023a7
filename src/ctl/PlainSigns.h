#pragma once

#include <QString>

#include <functional>

namespace zarvik::ctl {

// The text for a reader that knows only some characters (a Windows code page): a character
// it lacks becomes a plain equivalent of it ("…" three dots, "✔" "+", "„" '"'), a letter
// with a mark the letter alone ("ė" "e"), anything else "?". `known` says whether the
// reader has a character.
QString withPlainSigns(const QString &text, const std::function<bool(char32_t)> &known);

} // namespace zarvik::ctl
