// The housekeeping passes as the frame starts them, each with its progress
// window, and "Delete Albums and Related Songs" in front of the range deletion.
#pragma once

#include "ui/windowwait.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLineEdit;

namespace crx {

class BatchProcess;
class FileSet;

class DeleteAlbumsSelection : public QDialog
{
    Q_OBJECT
public:
    explicit DeleteAlbumsSelection(FileSet &files, QWidget *parent = nullptr);
    ~DeleteAlbumsSelection() override;
    bool start() { return true; }
    void accept() override;
    void done(int result) override;

private:
    void lookUp(QLineEdit *entry);

    FileSet &files_;
    QLineEdit *starting_, *ending_;
    // The deletion, once OK has started it beside the other windows: this window waits for it
    // and closes when it ends.
    std::unique_ptr<BatchProcess> pass_;
    std::optional<WindowWait> wait_;
};

// Installs "BuildAlbums", "TestAlbumLinks", "SetSidesToOne", "PadFileNumbers",
// "CalculateAlbumTimes", "ConvertDatesToYears", "DeleteAlbumsSelection" and "FileManager".
void registerMaintenanceWindows();

} // namespace crx
