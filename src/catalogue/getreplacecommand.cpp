/*
 * Asks for one replacement: the field to search (Artist, Title or File Number), the text to find
 * and its replacement. ask runs the dialog modally and fills the caller's ReplaceCommand only on
 * OK. It restores the window's placement from the positions file before the run and saves it
 * after, under the dialog's object name.
 */
#include "catalogue/getreplacecommand.h"

#include "ui/widgetplacement.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace crx {

namespace {
// Both text boxes are capped at 19 characters.
constexpr int TextWidth = 19;
}

GetReplaceCommand::GetReplaceCommand(const QString &positionsFile, QWidget *parent)
    : QDialog(parent), positions_(positionsFile)
{
    setObjectName(QStringLiteral("GetReplaceCommand"));
    setWindowTitle(QStringLiteral("Replace..."));
    auto *form = new QFormLayout(this);
    within_ = new QComboBox(this);
    within_->addItems({QStringLiteral("Artist"), QStringLiteral("Title"), QStringLiteral("File Number")});
    // No field is chosen at the start, so OK without a choice hands back an empty field name.
    within_->setCurrentIndex(-1);
    find_ = new QLineEdit(this);
    find_->setMaxLength(TextWidth);
    replacement_ = new QLineEdit(this);
    replacement_->setMaxLength(TextWidth);
    form->addRow(QStringLiteral("Within:"), within_);
    form->addRow(QStringLiteral("Replace:"), find_);
    form->addRow(QStringLiteral("With:"), replacement_);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

bool GetReplaceCommand::ask(ReplaceCommand &command)
{
    WidgetPlacement placement(*this);
    // The placement is restored before exec and saved after it, whether the dialog was accepted or
    // cancelled.
    RestoreWindowPlacement(positions_, objectName(), placement);
    const bool ok = exec() == QDialog::Accepted;
    SaveWindowPlacement(positions_, objectName(), placement);
    if (!ok)
        return false;
    // On cancel the caller's command is left as it was.
    command = {within_->currentText(), find_->text(), replacement_->text()};
    return true;
}

} // namespace crx
