// A label's page: the compact-disc layout (a tray card with two spines and a
// square front insert) or a cassette card (standard or alternate), drawn as
// cut-out outlines with the label's texts in its favourite fonts (or the
// layout's), its justifications and its picture, on a letter page. Places are
// thousandths of an inch from the printable area's corner, 250 from the
// paper's left and top edges, on every paper and never scaled, so the outlines
// keep their true size: the front insert 4.750 in square.
#pragma once

#include "print/pagelist.h"

#include <QString>

namespace crx {

class FileSet;
class Record;

struct LabelPageOptions {
    bool alternateCassette = false; // the AltCasFmt setting
    bool preview = false;           // the preview's standard cassette card
};

// Draws the label in the buffer given on a new page of the list (its favourite fonts read
// from the file set). Returns why its picture is not on the page, when it names one that
// cannot be shown; the rest is drawn all the same.
QString drawLabelPage(FileSet &files, const Record &label, const LabelPageOptions &options, PageList &pages);

// Writes the page of the label numbered id as Print prints it (the picture at the print's
// place, the cassette card the AltCasFmt setting names) into a PDF document. False, with the
// reason, when there is no such label or the document cannot be written; a picture that
// cannot be shown leaves its note and the rest is written.
bool writeLabelPdf(FileSet &files, qint64 id, const QString &path, QString &error, QString &note);

// The picture's place before a label is drawn: a place of 0 (and on the preview, the label
// form's first place, 3771 across and 8438 down) becomes the layout's, 6792 and 8052.
void placeLabelPicture(Record &label, bool preview);

} // namespace crx
