// The progress window of a batch process: "Processing Records", the
// process's message, a progress bar, the percent done and Cancel. A timer
// runs the process a tick at a time. Closing the window, or Esc, cancels the
// pass as Cancel does.
#pragma once

#include "engine/batchprocess.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace crx {

class ProgressPage;

class ProcessWindow : public QDialog
{
    Q_OBJECT
public:
    ProcessWindow(BatchProcess &process, const QString &message, QWidget *parent = nullptr);

    // Runs the process to its end or until Cancel, over the other windows and with its caller
    // waiting; returns its response.
    Response run();
    // Starts the process in a window shown beside the others; finished() tells its end.
    void begin();
    // Whether the window was closed (by its close box, Esc or the frame's Exit) rather than
    // ended by its pass or its Cancel button.
    bool closedEarly() const { return closedEarly_; }
    QLabel *percentText() const;
    QPushButton *cancelButton() const;

public Q_SLOTS:
    void reject() override;

private:
    BatchProcess &process_;
    ProgressPage *page_;
    enum class State { Waiting, Running, Over } state_ = State::Waiting;
    bool closedEarly_ = false;
};

} // namespace crx
