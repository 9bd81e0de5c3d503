/*
 * Maps each launcher name to a function that opens its window over the frame. Lists go through
 * openList, and the album, CDDB and multi-compilation wizards go through openForm. BuildArtists
 * opens no window: it builds the artist defaults from the frame's file set, with the frame as
 * parent.
 */
#include "catalogue/cataloguewindows.h"

#include "catalogue/albumlists.h"
#include "catalogue/albumwizards.h"
#include "catalogue/artistdefaults.h"
#include "catalogue/browsecategories.h"
#include "catalogue/browsesongs.h"
#include "catalogue/explorerlists.h"
#include "catalogue/mediaandartists.h"
#include "frame/childwindow.h"
#include "frame/launchers.h"
#include "frame/mainframe.h"
#include "session/fileset.h"


namespace crx {

void registerCatalogueWindows()
{
    launchers().add(QStringLiteral("BrowseCategories"), &openList<BrowseCategories>);
    launchers().add(QStringLiteral("BrowseMedia"), &openList<BrowseMedia>);
    launchers().add(QStringLiteral("BrowseArtists"), &openList<BrowseArtists>);
    launchers().add(QStringLiteral("BrowseSongs"), &openList<BrowseSongs>);
    launchers().add(QStringLiteral("BrowseAlbums"), &openList<BrowseAlbums>);
    launchers().add(QStringLiteral("BrowseAlbumsAndSongs"), &openList<BrowseAlbumsAndSongs>);
    launchers().add(QStringLiteral("XploreSongs"), &openList<XploreSongs>);
    launchers().add(QStringLiteral("XploreAlbums"), &openList<XploreAlbums>);
    launchers().add(QStringLiteral("AlbumWizard"), &openForm<AlbumWizard>);
    launchers().add(QStringLiteral("CDDBWizard"), &openForm<CDDBWizard>);
    launchers().add(QStringLiteral("ToolMultiCompilationWizard"), &openForm<MultiCompilationWizard>);
    // BuildArtists works on frame.files() directly rather than through a window class.
    launchers().add(QStringLiteral("BuildArtists"), [](MainFrame &frame) { buildArtistDefaults(frame.files(), &frame); });
}

} // namespace crx
