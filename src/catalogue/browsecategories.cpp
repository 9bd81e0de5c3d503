/*
 * Builds the category list on the shared browse window and lets a caller pick one category from
 * it. The chosen identifier is read from the categories file's record buffer once selectFrom
 * reports a choice.
 */
#include "catalogue/browsecategories.h"

#include "catalogue/updatecategories.h"
#include "session/fileset.h"

namespace crx {

BrowseCategories::BrowseCategories(FileSet &files, QWidget *parent)
    : BrowseWindow(files, FileId::Categories, QStringLiteral("BrowseCategories"), QStringLiteral("Categories"),
                   QStringLiteral("80L(2)|M~Category~L(2)@s30@"), {QStringLiteral("CAT:Category")},
                   {{QStringLiteral("By Category"), QStringLiteral("CAT:KeyCategory"), LocatorKind::Step,
                     Alphabet::LettersDigitsPunctuation, QString(), {}}},
                   [](FileSet &set) { return std::make_unique<UpdateCategories>(set); }, parent)
{
}

std::optional<qint64> chooseCategory(FileSet &files, QWidget *parent)
{
    // A false return means the list was closed without a choice, so no identifier is read.
    if (!selectFrom<BrowseCategories>(files, parent))
        return std::nullopt;
    return files.file(FileId::Categories).buffer().get("CAT:CategoryID").toLongLong();
}

} // namespace crx
