/*
 * Builds the query field descriptions for the song and album lists from three small constructors
 * (text, number, check box), then passes each combination through queryFieldList to get the one
 * field-list string the Query Wizard takes. The album fields, the song fields, and the category
 * and media entries are kept as separate pieces. joined concatenates whichever pieces a list
 * needs, in the order given, so album fields come before the category, media and song fields.
 * Every public function builds its vectors afresh on each call, and nothing is kept between calls.
 */
#include "catalogue/queryfields.h"

#include "engine/query.h"

namespace crx {

namespace {

using E = QueryField::Entry;

// Texts longer than 255 characters switch to the long-text picture: width 2000 gives "@S2000" and
// width 50 gives "@s50". Text fields are plain entries with no choices.
QueryField text(const char *display, const char *field, int width)
{
    // Long texts (the notes) take the picture of long texts.
    const QString picture = (width > 255 ? QStringLiteral("@S%1") : QStringLiteral("@s%1")).arg(width);
    return {QString::fromUtf8(display), QString::fromLatin1(field), picture, width, false, E::Text, {}, {}};
}

// A number keeps the picture it is given. Its size defaults to 4; the one-byte ratings, chart,
// track and side numbers pass 1.
QueryField number(const char *display, const char *field, const char *picture, int size = 4)
{
    return {QString::fromUtf8(display), QString::fromLatin1(field), QString::fromLatin1(picture), size, true,
            E::Text, {}, {}};
}

// Every check box uses picture "@n3" and size 1. The caption is the text beside the box and can
// differ from the display name, as "DoNotPlay" against "Do Not Play".
QueryField checkBox(const char *display, const char *field, const char *caption)
{
    return {QString::fromUtf8(display), QString::fromLatin1(field), QStringLiteral("@n3"), 1, true, E::CheckBox,
            QString::fromUtf8(caption), {}};
}

std::vector<QueryField> albumFields()
{
    return {text("Artist", "ALB:Artist", 50),
            text("Album", "ALB:Album", 50),
            text("Media", "ALB:Media", 20),
            text("File Number", "ALB:FileNumber", 20),
            number("Release", "ALB:ReleaseDate", "@n4"),
            text("WAV File", "ALB:AssociatedWAVFile", 128),
            text("Image File", "ALB:AssociatedImage", 128),
            text("CD Serial Number", "ALB:CDIdentifier", 24),
            text("CDDB Number (Internet)", "ALB:XCCD", 32),
            text("Playlist", "ALB:Playlist", 70),
            text("Recording Information", "ALB:Recording", 256),
            text("Performance", "ALB:Performance", 256),
            number("Rating", "ALB:Rating", "@n3", 1),
            text("Notes", "ALB:Notes", 2000),
            number("Album Time", "ALB:TotalTime", "@t4")};
}

std::vector<QueryField> songFields()
{
    // The ending is the only song field offered as a choice. It starts as a six-character text and
    // becomes a choice among the same three words the song form's radio buttons write.
    QueryField ending = text("Type of ending", "MUS:EndType", 6);
    ending.entry = E::Choice;
    ending.choices = QStringList{QStringLiteral("Slow"), QStringLiteral("Fast"), QStringLiteral("Abrupt")};
    return {text("Artist", "MUS:Artist", 50),
            text("Title", "MUS:Title", 50),
            text("Mix or Version Specific Information", "MUS:Mix", 30),
            text("Album", "MUS:Album", 50),
            text("Media", "MUS:Media", 20),
            text("File Number", "MUS:FileNumber", 20),
            number("Release", "MUS:ReleaseDate", "@n4"),
            number("Category (Unique ID)", "MUS:CategoryID", "@n11"),
            number("Chart", "MUS:ChartNumber", "@n3", 1),
            number("Track", "MUS:TrackNumber", "@n3", 1),
            number("Side / Disc", "MUS:Side", "@n3", 1),
            number("Time", "MUS:Time", "@t4"),
            text("User Defined Key Field", "MUS:UserDefinedKeyField", 30),
            text("Addition Information (1)", "MUS:AdditionalInformation1", 80),
            text("Addition Information (2)", "MUS:AdditionalInformation2", 80),
            text("Addition Information (3)", "MUS:AdditionalInformation3", 80),
            number("Beats Per Minute (BPM)", "MUS:BeatsPerMinute", "@n4"),
            text("Style", "MUS:Style", 30),
            text("Recording Information", "MUS:Recording", 256),
            text("Composer", "MUS:Composer", 80),
            text("Performance Notes", "MUS:PerformanceNotes", 256),
            number("Date Last Played", "MUS:LastPlayed", "@d17"),
            checkBox("Skips", "MUS:Skips", "Skips"),
            ending,
            text("In/Out Information", "MUS:InOut", 20),
            text("Notes", "MUS:Notes", 2000),
            number("Rating", "MUS:Rating", "@n3", 1),
            checkBox("Live", "MUS:Live", "Live"),
            checkBox("DoNotPlay", "MUS:DoNotPlay", "Do Not Play"),
            text("WAV File", "MUS:AssociatedWAVFile", 128)};
}

QueryField category()
{
    return text("Category", "CAT:Category", 30);
}

QueryField mediaFormat()
{
    return text("Media", "MED:Media", 20);
}

// Concatenates the parts in the order listed. An empty part adds nothing, and a field present in
// two parts would be listed twice.
std::vector<QueryField> joined(std::initializer_list<std::vector<QueryField>> parts)
{
    std::vector<QueryField> out;
    for (const std::vector<QueryField> &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

// The group names are fixed strings, so every caller of the same function gets the same group.
QString songQueryGroup()
{
    return QStringLiteral("SONGS");
}

QString albumQueryGroup()
{
    return QStringLiteral("ALBUMS");
}

QString songListQueryFields()
{
    return queryFieldList(joined({albumFields(), {category(), mediaFormat()}, songFields()}));
}

QString albumListQueryFields()
{
    return queryFieldList(joined({albumFields(), {category()}}));
}

QString albumAndSongQueryFields()
{
    return queryFieldList(joined({albumFields(), {category()}, songFields()}));
}

// Unlike the other song lists, the explorer list leaves the album fields out.
QString explorerSongQueryFields()
{
    return queryFieldList(joined({{category(), mediaFormat()}, songFields()}));
}

QString songQueryFields()
{
    return queryFieldList(songFields());
}

} // namespace crx
