/*
 * Runs one form over a record, passing its request in and its result out through process-wide
 * slots. A caller sets formRequest() before open(), and close() writes formResponse() and
 * formNavigation() back. open() takes the request and carries out a delete without showing a form.
 * complete() writes an insert or a changed record and tells the form whether to close, stay or
 * show other values. close() removes the placeholder record of a numbered insert that never
 * completed, and historyRecord() keeps each file's buffer from its last complete() call.
 */
#include "engine/formsession.h"

#include "data/datafile.h"
#include "session/fileset.h"
#include "session/integrity.h"
#include "session/numbering.h"
#include "session/standardmessages.h"

#include <map>

namespace crx {

Request &formRequest()
{
    static Request request = Request::None;
    return request;
}

Response &formResponse()
{
    static Response response = Response::Cancelled;
    return response;
}

Navigation &formNavigation()
{
    static Navigation navigation = Navigation::None;
    return navigation;
}

Record &historyRecord(FileId file)
{
    static std::map<FileId, Record> history;
    // The first use for a file creates a record built from that file's definition.
    return history.try_emplace(file, fileDef(file)).first->second;
}

FormSession::FormSession(FileSet &files, FileId file) : files_(files), id_(file), file_(files.file(file))
{
}

FormSession::~FormSession()
{
    close();
}

bool FormSession::open()
{
    // The request is taken and the shared slot is reset to None, so a form opened later does not
    // inherit it. The response starts as Cancelled until something completes.
    request_ = formRequest();
    formRequest() = Request::None;
    formResponse() = Response::Cancelled;
    formNavigation() = Navigation::None;
    response_ = Response::Cancelled;
    files_.use(id_);
    using_ = true;

    if (insertOnly_ && (request_ == Request::Change || request_ == Request::Delete)) {
        ShowStandardMessage(request_ == Request::Change ? 20 : 21);
        return false;
    }
    if (request_ == Request::Delete) {
        if (ShowStandardMessage(32) != OK)
            return false;
        // The delete is retried for as long as message 18 is answered Yes; any other answer gives
        // it up.
        while (!deleteRecord(files_, id_))
            if (ShowStandardMessage(18) != Yes)
                return false;
        response_ = Response::Completed;
        // A delete never shows the form: open() returns false even when the delete succeeded, with
        // the response set to Completed.
        return false;
    }
    if (request_ == Request::Insert && beforeInsert_ && !beforeInsert_())
        return false;
    // A numbered file gets its record added at once. Its position becomes the placeholder that
    // complete() writes over and that close() removes if the form is left.
    if (request_ == Request::Insert && isNumbered(file_)) {
        if (addNumbered(file_) != Numbering::Added)
            return false;
        placeholder_ = file_.position();
    }
    if (request_ == Request::Change) {
        // Read again under watch, so that a later change by another station is caught.
        file_.watch();
        file_.reget(file_.position());
    }
    // This is the snapshot changed() compares against. The linking field's value as read is later
    // passed to updateRecord().
    saved_ = file_.buffer();
    const QString link = linkingField(id_);
    if (!link.isEmpty())
        originalLink_ = file_.buffer().get(link);
    return true;
}

bool FormSession::changed() const
{
    // Having no snapshot counts as changed.
    return !saved_ || !file_.buffer().sameValues(*saved_);
}

FormSession::Outcome FormSession::complete(Navigation move)
{
    navigation_ = move;
    // The buffer is stored before the write, so the history holds it even when the write fails.
    historyRecord(id_) = file_.buffer();
    if (request_ == Request::Insert) {
        const int code = placeholder_.isEmpty() ? file_.add() : file_.put();
        if (code == NoError) {
            response_ = Response::Completed;
            return Outcome::Close;
        }
        // Message 24 names the duplicated key by its display name from keyNames_, and falls back
        // to the key's own name.
        if (code == DuplicateKey)
            ShowStandardMessage(24, keyNames_.value(file_.duplicateKey(), file_.duplicateKey()));
        else
            ShowStandardMessage(14);
        return Outcome::Stay;
    }
    if (request_ != Request::Change || !changed()) {
        // Closing with a navigation move leaves the response unchanged; only a plain close marks
        // it Completed.
        if (move == Navigation::None)
            response_ = Response::Completed;
        return Outcome::Close;
    }
    for (;;) {
        switch (updateRecord(files_, id_, WriteMode::Form, originalLink_)) {
        case Saved:
            response_ = Response::Completed;
            return Outcome::Close;
        case ChangedElsewhere:
            // The buffer as it stands now becomes the snapshot that changed() is measured from.
            saved_ = file_.buffer();
            return Outcome::OtherValues;
        case NotSaved:
            // Yes retries the write, No closes without saving, and any other answer keeps the form
            // open.
            switch (ShowStandardMessage(16)) {
            case Yes:
                continue;
            case No:
                return Outcome::Close;
            default:
                return Outcome::Stay;
            }
        }
    }
}

void FormSession::close()
{
    if (!using_)
        return;
    using_ = false;
    // The placeholder is removed only if it can still be read back.
    if (request_ == Request::Insert && !placeholder_.isEmpty() && response_ != Response::Completed
        && file_.reget(placeholder_) == NoError)
        file_.remove();
    files_.release(id_);
    formResponse() = response_;
    formNavigation() = navigation_;
}

} // namespace crx
