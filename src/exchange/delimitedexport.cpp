/*
 * Exports songs or albums as comma-separated lines. The constructor turns each chosen field into a
 * column that holds its record field index and a FieldWriter. create opens a temporary file in the
 * target's directory and writes the header. start runs a BatchProcess that calls writeRecord once
 * for each record, and finish renames the temporary file over the target. Calls go create,
 * onWriteError, start, tick until it returns false, then finish. When a category column is chosen,
 * the Categories file is used from create until the destructor.
 */
#include "exchange/delimitedexport.h"

#include "data/datafile.h"
#include "data/record.h"
#include "exchange/delimited.h"
#include "session/fileset.h"
#include "session/songdisplay.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace crx {

const std::vector<ExportField> &exportFields(ExportKind kind)
{
    // Built once. The window lists these in this order and picks them by row, so the order is what
    // maps a list row to its field and default picture.
    static const std::vector<ExportField> songs = {
        {"MUS:Artist", "@s50"}, {"MUS:Title", "@s50"}, {"MUS:Mix", "@s30"}, {"MUS:Album", "@s50"},
        {"MUS:Media", "@s20"}, {"MUS:FileNumber", "@s20"}, {"MUS:ReleaseDate", "@n4"}, {"MUS:CategoryID", "@n-13"},
        {"MUS:ChartNumber", "@n3"}, {"MUS:TrackNumber", "@n3"}, {"MUS:Side", "@n2b"}, {"MUS:Time", "@T4"},
        {"MUS:UserDefinedKeyField", "@s30"}, {"MUS:AdditionalInformation1", "@s80"},
        {"MUS:AdditionalInformation2", "@s80"}, {"MUS:AdditionalInformation3", "@s80"},
        {"MUS:BeatsPerMinute", "@n_4b"}, {"MUS:Style", "@s30"}, {"MUS:Recording", "@s255"}, {"MUS:Composer", "@s80"},
        {"MUS:PerformanceNotes", "@s255"}, {"MUS:LastPlayed", "@d17-"}, {"MUS:Skips", "@n3"}, {"MUS:EndType", "@s6"},
        {"MUS:InOut", "@s20"}, {"MUS:Notes", "@s255"}, {"MUS:Rating", "@n2"}, {"MUS:Live", "@n3"},
        {"MUS:DoNotPlay", "@n3"}, {"MUS:AssociatedWAVFile", "@s128"}, {CategoryNameField, "@s30"}};
    static const std::vector<ExportField> albums = {
        {"ALB:Artist", "@s50"}, {"ALB:Album", "@s50"}, {"ALB:Media", "@s20"}, {"ALB:FileNumber", "@s20"},
        {"ALB:ReleaseDate", "@n_4"}, {"ALB:AssociatedWAVFile", "@s128"}, {"ALB:AssociatedImage", "@s128"},
        {"ALB:CDIdentifier", "@s24"}, {"ALB:XCCD", "@s32"}, {"ALB:Playlist", "@s70"}, {"ALB:Recording", "@s255"},
        {"ALB:Performance", "@s255"}, {"ALB:Rating", "@n2"}, {"ALB:Notes", "@s255"}, {"ALB:TotalTime", "@n-13"}};
    return kind == ExportKind::Songs ? songs : albums;
}

DelimitedExport::DelimitedExport(FileSet &files, ExportKind kind, std::vector<ExportField> fields, bool header)
    : files_(files), kind_(kind), fields_(std::move(fields)), header_(header)
{
    const FileDef &def = fileDef(kind == ExportKind::Songs ? FileId::Cantorix : FileId::Album);
    for (const ExportField &f : fields_) {
        // The category column has no field of its own: -1 makes writeRecord look up the name from
        // MUS:CategoryID.
        const bool category = f.field == CategoryNameField;
        usesCategories_ = usesCategories_ || category;
        columns_.push_back({category ? -1 : def.fieldIndex(f.field), FieldWriter(f.picture)});
    }
}

DelimitedExport::~DelimitedExport()
{
    // The pass ends before the Categories file is released, and categoriesUsed_ limits the release
    // to exports whose create took the file.
    process_.reset();
    if (categoriesUsed_)
        files_.release(FileId::Categories);
}

bool DelimitedExport::create(const QString &path, QString &error)
{
    target_ = QFileInfo(path).absoluteFilePath();
    // Placed in the target's directory, so the final std::rename moves it within one directory
    // rather than across file systems.
    out_ = std::make_unique<QTemporaryFile>(QFileInfo(target_).absolutePath() + QStringLiteral("/.export-XXXXXX"));
    if (!out_->open()) {
        errorCode_ = int(out_->error());
        error = out_->errorString();
        return false;
    }
    // Taken only after the temporary file has opened, so a failed open leaves nothing to release.
    if (usesCategories_) {
        files_.use(FileId::Categories);
        categoriesUsed_ = true;
    }
    if (header_) {
        QStringList names;
        for (const ExportField &f : fields_)
            names << headerField(f.field);
        if (!writeLine(names.join(','))) {
            errorCode_ = int(out_->error());
            error = out_->errorString();
            return false;
        }
    }
    return true;
}

bool DelimitedExport::start()
{
    const bool songs = kind_ == ExportKind::Songs;
    // Records come in the order of the named key, MUS:SongsByArtist or ALB:KeyAlbum. The callback
    // captures this, which is why the destructor ends process_ first.
    process_ = std::make_unique<BatchProcess>(files_, songs ? FileId::Cantorix : FileId::Album,
                                              songs ? QStringLiteral("MUS:SongsByArtist") : QStringLiteral("ALB:KeyAlbum"),
                                              [this](DataFile &file) { return writeRecord(file); });
    return process_->start();
}

bool DelimitedExport::tick()
{
    return process_->tick() && !abandoned_;
}

void DelimitedExport::cancel()
{
    // Set before the pass is cancelled, so any record still handed over is skipped and finish
    // leaves the target as it was.
    abandoned_ = true;
    if (process_)
        process_->cancel();
}

BatchProcess::Work DelimitedExport::writeRecord(DataFile &file)
{
    if (abandoned_)
        return BatchProcess::Work::Done;
    const Record &record = file.buffer();
    QString line;
    line.reserve(256);
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0)
            line += ',';
        const Column &c = columns_[i];
        if (c.field < 0)
            c.writer.append(line, categories_.of(files_, record.get("MUS:CategoryID").toLongLong()));
        else if (record.def().fields[size_t(c.field)].isText())
            c.writer.append(line, record.text(c.field));
        else
            c.writer.append(line, record.number(c.field));
    }
    // The error code is stored before asking, so the question can show it. With no question set,
    // or on a refusal, the export is cancelled. Otherwise the file's error is cleared and the same
    // line is written again.
    while (!writeLine(line)) {
        errorCode_ = int(out_->error());
        if (!retry_ || !retry_(out_->errorString())) {
            cancel();
            break;
        }
        out_->unsetError();
    }
    return BatchProcess::Work::Done;
}

bool DelimitedExport::writeLine(const QString &line)
{
    // UTF-8 with a bare line feed; a write shorter than the line counts as a failure.
    const QByteArray bytes = line.toUtf8() + '\n';
    return out_->write(bytes) == bytes.size();
}

bool DelimitedExport::finish(QString &error)
{
    // A pass ended by a record it could not read wrote only part of the file: the target keeps
    // what it held.
    readFailed_ = process_ && process_->readFailed();
    abandoned_ = abandoned_ || readFailed_;
    process_.reset();
    // An abandoned export's temporary file goes with it; the target stays as it was.
    if (abandoned_)
        return false;
    // Flushing before the close lets a failed write of buffered data be reported with its error.
    if (!out_->flush()) {
        errorCode_ = int(out_->error());
        error = out_->errorString();
        return false;
    }
    out_->close();
    const QFile::Permissions usual =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    // The new file takes the permissions of the file it replaces, or owner read-write and read for
    // everyone else when no such file exists.
    out_->setPermissions(QFile::exists(target_) ? QFile::permissions(target_) : usual);
    if (std::rename(QFile::encodeName(out_->fileName()).constData(), QFile::encodeName(target_).constData()) != 0) {
        errorCode_ = errno;
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Auto-removal is turned off only after a successful rename, so every earlier return still
    // deletes the temporary file when out_ goes.
    out_->setAutoRemove(false);
    return true;
}

} // namespace crx
