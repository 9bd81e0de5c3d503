/*
 * Sets up the generic browse window over the song file as a lookup with seven columns, six sort
 * orders and a category filter. The By Category order is limited to the identifier held in
 * category_, which reaches the order's range through the binding named "category". Select Category
 * changes that identifier and refills the list. The Category column shows names looked up in the
 * category file instead of the stored identifiers, which is why that file is also used.
 */
#include "catalogue/selectfilenumber.h"

#include "catalogue/browsecategories.h"
#include "catalogue/referencelists.h"
#include "session/songdisplay.h"

#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

namespace crx {

namespace {

const QString CategoryName = QStringLiteral("category");

std::vector<SortOrder> orders()
{
    // Every order uses an incremental locator over letters, digits and punctuation. Only By
    // Category has a range, bound to the "category" value.
    const auto order = [](const char *tab, const char *key, QStringList range = {}) {
        return SortOrder{QString::fromLatin1(tab), QString::fromLatin1(key), LocatorKind::Incremental,
                         Alphabet::LettersDigitsPunctuation, QString(), std::move(range)};
    };
    return {order("By Artist", "MUS:SongsByArtist"),   order("By Title", "MUS:SongsByTitle"),
            order("By Album", "MUS:SongsByAlbum"),     order("By Media", "MUS:SongsByMedia"),
            order("By Category", "MUS:SongsByCategory", {CategoryName}),
            order("By Chart #", "MUS:SongsByChartNumber")};
}

} // namespace

SelectFileNumber::SelectFileNumber(FileSet &files, QWidget *parent)
    : BrowseWindow(files, FileId::Cantorix, QStringLiteral("SelectFileNumber"), QStringLiteral("Select File Number"),
                   QStringLiteral("120L(2)|M~Artist~L(2)@s30@120L(2)|M~Title~L(2)@s30@120L(2)|M~Album~L(2)@s30@"
                                  "50L(2)|M~Media~L(2)@s20@60L(2)|M~File Number~L(2)@s10@"
                                  "70L(2)|M~Release Date~L(2)@d2@80L(2)|M~Category~L(2)@s30@"),
                   {QStringLiteral("MUS:Artist"), QStringLiteral("MUS:Title"), QStringLiteral("MUS:Album"),
                    QStringLiteral("MUS:Media"), QStringLiteral("MUS:FileNumber"), QStringLiteral("MUS:ReleaseDate"),
                    QStringLiteral("MUS:CategoryID")},
                   orders(), {}, parent),
      files_(files)
{
    resize(660, 400);
    placeList(QRect(10, 10, 536, 320), QStringLiteral("Locate:"));
    button(QStringLiteral("select"))->setGeometry(552, 10, 100, 25);
    addButton(QStringLiteral("&Select Category"), QStringLiteral("selectCategory"), QRect(552, 45, 100, 25), [this] {
        if (const std::optional<qint64> chosen = chooseCategory(files_, this)) {
            // Closing the category chooser without a choice leaves the filter and the list as they
            // were.
            category_ = *chosen;
            refill();
        }
    });
    addNavigationToolbar(QRect(552, 80, 100, 200));
    button(QStringLiteral("close"))->setGeometry(552, 365, 100, 25);
    ListTexts texts;
    texts.selectFirstInPopup = true;
    setTexts(texts);
    setSelectMode(true);
    setCountTitle(QStringLiteral("Browse Music Database - "), QStringLiteral(" entries"));
    // category_ starts at 0, so By Category shows the range for identifier 0 until a category is
    // chosen.
    setBindings([this] { return QHash<QString, QVariant>{{CategoryName, category_}}; });
    alsoUses(FileId::Categories);
    // Column 6 is the seventh column, Category, whose field is MUS:CategoryID. Its text is
    // replaced by the name read from the category file.
    setColumnText(6, [this](const Record &song) {
        return categoryName(files_, song.get("MUS:CategoryID").toLongLong());
    });
}

} // namespace crx
