// The structure example file (.tpe) of a catalogue file: its layout as this
// program's schema knows it, in a small text format a repair reads back
//   label=Cantorix
//   layout=3
//   field=Artist text 50
//   key=SongsByArtist Artist,Title,Mix dup
// A file that still reads as a database must show it is a catalogue file of
// the layout; one that no longer reads at all (its first page damaged) is
// described by the layout only when the caller knows the file as one of the
// program's own, since its bytes can no longer tell.
#pragma once

#include <QChar>
#include <QString>

namespace crx {

struct FileDef;

// What the caller knows of the file at the path besides its bytes.
enum class FileKnown {
    ByItsBytes,   // nothing: a file without SQLite's header is not a catalogue file
    AsListedFile, // it is the program's own file of the layout, whatever became of its header
};

// The example name of a disk name: "crxdata.tps" and "crxdata" both give "crxdata.tpe".
QString exampleName(const QString &diskName);

// Writes the example of the file at path to examplePath. The code: '1' when there is no file
// there, '2' when it is not a catalogue file of def's layout, '3' with the reason in error when
// the example cannot be written, '0' when it was written.
QChar ds_MakeExample(const FileDef &def, const QString &path, const QString &examplePath, QString &error,
                     FileKnown known = FileKnown::ByItsBytes);

} // namespace crx
