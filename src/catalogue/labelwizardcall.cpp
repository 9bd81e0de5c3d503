/*
 * Holds one label wizard call in a function-local static. callLabelWizard does nothing until
 * setLabelWizardCall has stored a call, and hasLabelWizard reports whether one is there.
 */
#include "catalogue/labelwizardcall.h"

namespace crx {
namespace {

LabelWizardCall &registered()
{
    static LabelWizardCall call;
    return call;
}

} // namespace

void setLabelWizardCall(LabelWizardCall call)
{
    registered() = std::move(call);
}

bool hasLabelWizard()
{
    return bool(registered());
}

void callLabelWizard(FileSet &files, QWidget *parent)
{
    if (registered())
        registered()(files, parent);
}

} // namespace crx
