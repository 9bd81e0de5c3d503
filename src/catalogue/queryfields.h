// The fields each list offers its query, as the field list the Query Wizard
// takes, and the query groups the lists share with the reports.
#pragma once

#include <QString>

namespace crx {

// The query groups: song lists and song reports share "SONGS", album lists and album
// reports "ALBUMS", so a query saved in one is found in the others.
QString songQueryGroup();
QString albumQueryGroup();

// The song lists: the album's fields, its category and media format, and the song's own.
QString songListQueryFields();
// The album lists: the album's fields and its category.
QString albumListQueryFields();
// Albums and their songs: the album's fields, its category and the songs' fields (an album
// passes a condition on a song field when one of its songs does).
QString albumAndSongQueryFields();
// The explorer song list: the category, the media format and the song's fields.
QString explorerSongQueryFields();
// The songs' own fields alone, as every song query offers them.
QString songQueryFields();

} // namespace crx
