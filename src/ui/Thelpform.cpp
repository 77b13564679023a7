// Placeholder until the help window is built.
#include "Thelpform.h"

namespace Ui {
class Thelpform
{
};
} // namespace Ui

Thelpform::Thelpform(QWidget *parent) : QDialog(parent) {}
Thelpform::~Thelpform() = default;

void Thelpform::setContacts(const QString &, const QString &, const QString &, const QString &,
                            const QString &, const QString &, const QString &)
{
}
