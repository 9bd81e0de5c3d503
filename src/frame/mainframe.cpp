/*
 * Runs the program's main window. It opens the catalogue files it keeps for its lifetime and seeds
 * a new catalogue. It builds the menus and toolbar from the command table and sends every command
 * through dispatch, which picks a built-in action, an outside program or a registered launcher. An
 * application-wide event filter takes the frame's hot keys and a child's Alt mnemonics away from
 * text fields. Other windows may ask the frame to give up one of its files (letGo) and take it
 * back (holdAgain), and releaseFiles respects this. Closing waits, polling with a timer, until
 * every window waiting inside its own loop has finished.
 */
#include "frame/mainframe.h"

#include "data/profile.h"
#include "data/settings.h"
#include "frame/commands.h"
#include "frame/firstrun.h"
#include "frame/launchers.h"
#include "frame/startscreen.h"
#include "print/printer.h"
#include "session/fileset.h"
#include "session/help.h"
#include "session/standardmessages.h"
#include "ui/widgetplacement.h"
#include "ui/windowwait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSessionManager>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace crx {
namespace {

// The files the frame keeps in use from open until releaseFiles; holds, letGo and releaseFiles act
// only on these. The tips file is not among them, since it is used only to seed it.
const FileId frameFiles[] = {FileId::Album, FileId::Artists, FileId::Media, FileId::Cantorix, FileId::Configuration};

// Asked before TestAlbumLinks runs, with No as the default answer.
const QString integrityQuestion = QStringLiteral(
    "This function will test (and fix where possible) the links between the album database and your main "
    "Cantorix Pro database.  It may take some time to complete.  This should only be required if you are upgrading "
    "from version 1.1.  Are you sure you wish to continue?");

// Pictures and outside programs come from the program's own directory first.
QString programFile(const QString &name)
{
    // An empty result means the file is not beside the executable. startOutside then falls back to
    // the bare program name, and showLogo shows nothing.
    const QString own = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    return QFile::exists(own) ? own : QString();
}

} // namespace

// The workspace is a child of the frame and is deleted with it; open() runs last, once every
// member it touches exists.
MainFrame::MainFrame(FileSet &files, QWidget *parent)
    : QMainWindow(parent), files_(files), workspace_(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Cantorix Pro"));
    setObjectName(QStringLiteral("Main"));
    setCentralWidget(workspace_);
    resize(1000, 700);
    // Each tick either closes the frame, once no window waits and no modal widget is open, or asks
    // the innermost wait again to end. closeEvent starts the timer and stops it when a close goes
    // through.
    exitWhenWaitsEnd_.setInterval(100);
    connect(&exitWhenWaitsEnd_, &QTimer::timeout, this, [this] {
        if (!WindowWait::anyWaits() && !QApplication::activeModalWidget()) {
            exitWhenWaitsEnd_.stop();
            close();
        } else {
            WindowWait::askInnermostToEnd();
        }
    });
    open();
}

MainFrame::~MainFrame()
{
    // holdsFiles_ makes this do nothing if closeEvent already released the files, so none is
    // released twice.
    releaseFiles();
}

QString MainFrame::preferencesFile() const
{
    return profilePath(files_.directory(), settingsfile::Preferences);
}

QString MainFrame::positionsFile() const
{
    return profilePath(files_.directory(), settingsfile::Positions);
}

void MainFrame::open()
{
    // A first start fills the tips of the day.
    if (!QFile::exists(DataFile(fileDef(FileId::CRXTips), files_.directory()).path())) {
        // The check uses the path a DataFile would have, before anything creates the file. The
        // tips are seeded and the file is released at once, since the frame does not keep it.
        addProgramTips(files_.use(FileId::CRXTips));
        files_.release(FileId::CRXTips);
    }
    for (FileId id : {FileId::Album, FileId::Artists, FileId::Media, FileId::Cantorix})
        files_.use(id);
    // Set only once the four files are in use. Configuration, used further down, is released with
    // them too, as it is in frameFiles.
    holdsFiles_ = true;
    addDefaultMediaFormats(files_.file(FileId::Media));
    // An empty artist file starts BuildArtists when a launcher is registered for it; otherwise run
    // returns false and the start goes on.
    if (files_.file(FileId::Artists).records() == 0)
        launchers().run(QStringLiteral("BuildArtists"), *this);

    // The menus must exist before refreshCommands enables them and before the event filter
    // compares keys with actions_.
    buildMenus();
    buildToolbar();
    // The frame's hot keys are the program's: a text field does not keep Ctrl+A for itself.
    qApp->installEventFilter(this);
    // F1 opens the help page of the active window, or of the frame.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &MainFrame::showHelp);
    statusBar();
    WidgetPlacement placement(*this);
    RestoreWindowPlacement(positionsFile(), objectName(), placement);

    files_.use(FileId::Configuration);
    const QString frameLogo = readOtherSetting(files_.directory(), "FrameLogo");
    if (!frameLogo.isEmpty())
        showLogo(frameLogo);
    previousVersion_ = readOtherSetting(files_.directory(), "Version");
    writeProfile(preferencesFile(), "Global Settings", "Version", ProgramVersion);
    const QString mainLogo = readOtherSetting(files_.directory(), "MainLogo");
    // Shown after the frame logo, so when both are set the main logo is the one that stays.
    if (!mainLogo.isEmpty())
        showLogo(mainLogo);
    // Reloaded before refreshCommands, which reads the interface preference to decide which
    // launcher enables Albums and Songs.
    reloadSettings(files_.directory());
    refreshCommands();

    // Asked only when offerAlbumCopy holds. On Yes the albums are built and AutoAddToAlbums is
    // switched on in the preferences.
    if (offerAlbumCopy(files_.file(FileId::Album).records(), files_.file(FileId::Cantorix).records(), previousVersion_)
        && interaction().message(QStringLiteral("Album Database Empty"),
                                 QStringLiteral("Do you want to copy your album information from the general music "
                                                "database into the album database? (Recommended)"),
                                 Icon::Question, Yes | No, Yes) == Yes) {
        launchers().run(QStringLiteral("BuildAlbums"), *this);
        writeProfile(preferencesFile(), "Settings", "AutoAddToAlbums", "1");
    }

    // Not cancelling the session manager's request answers yes.
    logOff_ = connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { sessionEnding(); });
}

void MainFrame::buildMenus()
{
    // Menus are keyed by their path, each title prefixed by '/', as in "/&File/&Tools/Database".
    // So each level is made once, under its parent or on the menu bar, however many entries share
    // it.
    std::map<QString, QMenu *> menus;
    const auto menuFor = [&](const QStringList &path) {
        QMenu *parent = nullptr;
        QString key;
        for (const QString &title : path) {
            key += '/' + title;
            QMenu *&menu = menus[key];
            if (!menu) {
                menu = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
                // A tip belongs to the menu just made when its path is a prefix of the entry's
                // path and its length equals this level's depth, the count of '/' in the key. For
                // Reports > Songs the depth is 2 at Songs and 1 at Reports, so only Songs gets the
                // tip.
                for (const Submenu &s : submenuTips())
                    if (s.path == path.mid(0, s.path.size()) && s.path.size() == key.count('/'))
                        menu->menuAction()->setStatusTip(s.tip);
            }
            parent = menu;
        }
        return parent;
    };
    for (const Command &command : commands()) {
        QMenu *menu = menuFor(command.menu);
        // The tab splits the label from the hot key: "&Albums\tCtrl-A" gives the item "&Albums"
        // and the shortcut "Ctrl+A". An entry without a tab gets no shortcut.
        const QString text = command.text.section('\t', 0, 0);
        const QString hotKey = command.text.section('\t', 1);
        QAction *act = menu->addAction(text);
        if (!hotKey.isEmpty())
            act->setShortcut(QKeySequence(keySequenceText(hotKey)));
        act->setStatusTip(command.tip);
        act->setToolTip(command.tip);
        const QString target = command.target;
        connect(act, &QAction::triggered, this, [this, target] { dispatch(target); });
        // The pointer refers into the static table of commands(), which stays in place, so
        // refreshCommands, action and the event filter read it later.
        actions_.emplace_back(act, &command);
    }
}

namespace {

// What Alt and a letter stands for in a child window: a button, a tab or a prompt's field
// whose text underlines that letter.
bool activateMnemonic(QWidget &window, const QKeySequence &pressed)
{
    // QKeySequence::mnemonic gives Alt plus the letter after '&', so a button "&Import" answers
    // Alt+I. Buttons are tried first, then tab pages, then labels with a buddy, and the first
    // visible, enabled match wins.
    const auto matches = [&](const QString &text) { return QKeySequence::mnemonic(text) == pressed; };
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
        if (button->isVisibleTo(&window) && button->isEnabled() && matches(button->text())) {
            button->setFocus(Qt::ShortcutFocusReason);
            // animateClick shows the press and then clicks, as a real click would.
            button->animateClick();
            return true;
        }
    for (QTabWidget *sheet : window.findChildren<QTabWidget *>())
        for (int i = 0; i < sheet->count(); ++i)
            if (sheet->isVisibleTo(&window) && sheet->isTabEnabled(i) && matches(sheet->tabText(i))) {
                sheet->setCurrentIndex(i);
                return true;
            }
    for (QLabel *label : window.findChildren<QLabel *>())
        if (label->buddy() && label->isVisibleTo(&window) && label->buddy()->isEnabled() && matches(label->text())) {
            label->buddy()->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    return false;
}

} // namespace

bool MainFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed on the application, so it sees keys of every widget. Only
    // ShortcutOverride events of widgets in the frame's own window are handled; windows of their
    // own keep their keys.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    // In a child window Alt and a letter is the window's own before it opens a menu, as in a
    // dialog of its own.
    if (key->modifiers() == Qt::AltModifier && workspace_->isAncestorOf(widget))
        if (QMdiSubWindow *child = workspace_->activeSubWindow(); child && child->widget()
            && activateMnemonic(*child->widget(), pressed)) {
            // Accepted, so no shortcut, such as the menu bar's Alt letter, acts on the same key.
            event->accept();
            return true;
        }
    // Only an enabled action whose shortcut equals the key counts; for a disabled command the key
    // stays with the field.
    for (const auto &[act, command] : actions_)
        if (act->isEnabled() && !act->shortcut().isEmpty() && act->shortcut() == pressed) {
            // Not taken by the field: the shortcut goes to the frame's command.
            event->ignore();
            // Returning true stops the field from accepting the override itself, and the ignored
            // override lets Qt's shortcut handling fire the frame's action.
            return true;
        }
    return false;
}

void MainFrame::buildToolbar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("toolbar"));
    for (const ToolbarButton &button : toolbarButtons()) {
        QAction *act = bar->addAction(button.text);
        const QString target = button.target;
        connect(act, &QAction::triggered, this, [this, target] { dispatch(target); });
        toolbarActions_.emplace_back(act, target);
    }
    logo_ = new QLabel(bar);
    logo_->setObjectName(QStringLiteral("logo"));
    bar->addWidget(logo_);
    // The logo sits after the buttons and starts with the picture from the program directory; if
    // that is absent, the label stays empty.
    showLogo(programFile(QStringLiteral("crxtoolb.gif")));
}

void MainFrame::showLogo(const QString &image)
{
    // A relative name is taken from the catalogue directory. An empty name or a missing file
    // leaves the current picture, and the property records the path shown.
    const QString path = QDir(files_.directory()).absoluteFilePath(image);
    if (!image.isEmpty() && QFile::exists(path)) {
        logo_->setPixmap(QPixmap(path));
        logo_->setProperty("image", path);
    }
}

bool MainFrame::available(const QString &target) const
{
    // Built-in and outside commands are always enabled. Preferences is enabled by its own launcher
    // or by SetupWizard, since dispatch sends it to the wizard until setup is complete. Any other
    // target needs a launcher under its resolved name: with the Explorer interface, Albums needs
    // XploreAlbums.
    for (const Command &c : commands())
        if (c.target == target && (c.how == How::Outside || c.how == How::Builtin))
            return true;
    if (target == QLatin1String("Preferences"))
        return launchers().has(target) || launchers().has(QStringLiteral("SetupWizard"));
    return launchers().has(resolveTarget(target, settings().interface));
}

void MainFrame::refreshCommands()
{
    for (auto &[act, command] : actions_)
        act->setEnabled(available(command->target));
    for (auto &[act, target] : toolbarActions_)
        act->setEnabled(available(target));
}

// menuText is the entry's menu path joined by '/', such as "&Browse/&Wizards", and itemText is the
// label without its hot key, ampersands kept. The first match is returned, or nullptr.
QAction *MainFrame::action(const QString &menuText, const QString &itemText) const
{
    for (const auto &[act, command] : actions_)
        if (command->menu.join('/') == menuText && command->text.section('\t', 0, 0) == itemText)
            return act;
    return nullptr;
}

void MainFrame::dispatch(const QString &target)
{
    if (startScreen_)
        startScreen_->close();
    if (target == QLatin1String("CRXBACK")) {
        // The backup module gets one argument, a single string, and a failure to start it is not
        // reported.
        startOutside(QStringLiteral("crxback"), {QStringLiteral("crxdata.tps, crxalbum.tps, crxconf.tps, crxcat.tps, etc.")}, false);
        return;
    }
    if (target == QLatin1String("RD4CRX")) {
        startOutside(QStringLiteral("RD4CRX"), {}, true);
        return;
    }
    // TestAlbumLinks runs only after a Yes.
    if (target == QLatin1String("TestAlbumLinks")
        && interaction().message(QStringLiteral("Housekeeping"), integrityQuestion, Icon::Question, Yes | No, No) != Yes)
        return;
    // Until setup is complete, Preferences opens the setup wizard instead.
    if (target == QLatin1String("Preferences") && !settings().setupWizardComplete) {
        launchers().run(QStringLiteral("SetupWizard"), *this);
        return;
    }
    // Built-in targets are found by their How in the table. Any other name goes to its resolved
    // launcher, and a name without one does nothing, since run's false is ignored.
    for (const Command &c : commands())
        if (c.target == target && c.how == How::Builtin) {
            builtin(target);
            return;
        }
    launchers().run(resolveTarget(target, settings().interface), *this);
}

void MainFrame::builtin(const QString &target)
{
    if (target == QLatin1String("Exit")) {
        close();
    } else if (target == QLatin1String("Cut") || target == QLatin1String("Copy") || target == QLatin1String("Paste")) {
        // The focus widget gets the slot named after the target in lower case (cut, copy or
        // paste). A widget without that slot is left as it is, because invokeMethod then fails.
        if (QWidget *focus = QApplication::focusWidget())
            QMetaObject::invokeMethod(focus, target.toLower().toLatin1().constData());
    } else if (target == QLatin1String("Tile")) {
        workspace_->tileSubWindows();
    } else if (target == QLatin1String("Cascade")) {
        workspace_->cascadeSubWindows();
    } else if (target == QLatin1String("PrintSetup")) {
        printer().setup();
    } else if (target == QLatin1String("HelpContents") || target == QLatin1String("HelpSearch")) {
        openHelp(QString());
    } else if (target == QLatin1String("HelpHowTo")) {
        openHelp(QStringLiteral("howtouse"));
    } else if (target == QLatin1String("ArrangeIcons")) {
        // Minimised windows in a row along the bottom of the workspace.
        int x = 0;
        // Minimised windows go left to right along the bottom: two of width 160 land at x 0 and x
        // 160, each with its bottom edge on the viewport's.
        for (QMdiSubWindow *w : workspace_->subWindowList())
            if (w->isMinimized()) {
                w->move(x, workspace_->viewport()->height() - w->height());
                x += w->width();
            }
    }
}

void MainFrame::startOutside(const QString &program, const QStringList &arguments, bool reportFailure)
{
    // A copy beside the executable is preferred; otherwise the bare name goes to startProgram with
    // the catalogue directory.
    const QString own = programFile(program);
    const bool started = interaction().startProgram(own.isEmpty() ? program : own, arguments, files_.directory());
    // The message names the report designer, and only the RD4CRX dispatch passes true.
    if (!started && reportFailure)
        interaction().message(QStringLiteral("Error"),
                              QStringLiteral("Report designer not found.  If you have purchased this add-on, please "
                                             "ensure that it has been installed into the same directory as Cantorix Pro"),
                              Icon::Exclamation, OK, OK);
}

void MainFrame::showHelp()
{
    QMdiSubWindow *active = workspace_->activeSubWindow();
    // The topic is the object name of the active child's widget, or the frame's own ("Main") when
    // no child is active.
    const QString topic = active && active->widget() ? active->widget()->objectName() : objectName();
    openHelp(topic);
}

void MainFrame::showStartScreen()
{
    startScreen_ = new StartScreen(ProgramVersion, programFile(QStringLiteral("crx2000a.gif")));
    // Queued with a zero timer, so startUpSequence runs after the finished signal has been
    // handled, not inside it.
    connect(startScreen_, &StartScreen::finished, this, [this] { QTimer::singleShot(0, this, &MainFrame::startUpSequence); });
    startScreen_->show();
}

void MainFrame::startUpSequence()
{
    const Settings &s = settings();
    if (!s.setupWizardComplete)
        launchers().run(QStringLiteral("SetupWizard"), *this);
    if (s.showTips) {
        if (s.dbgMode) {
            interaction().message(QStringLiteral("Introduction"), QStringLiteral("Add Tips"), Icon::Information, OK, OK);
            launchers().run(QStringLiteral("BrowseCRXTips"), *this);
        } else {
            launchers().run(QStringLiteral("UpdateCRXTips"), *this);
        }
    }
    const std::pair<bool, const char *> lists[] = {{s.openSongsAtStart, "BrowseSongs"},
                                                   {s.openAlbumsAtStart, "BrowseAlbums"},
                                                   {s.openPlaylistsAtStart, "BrowsePlayLists"},
                                                   {s.openLabelsAtStart, "BrowseLabels"}};
    // The lists go through dispatch so the interface preference picks their window; they open in
    // the order Songs, Albums, Playlists, Labels.
    for (const auto &[wanted, target] : lists)
        if (wanted)
            dispatch(QString::fromLatin1(target));
}

// Queued, so the close runs after the session manager's request has returned; the request is left
// uncancelled.
void MainFrame::sessionEnding()
{
    // The close runs once the request has been answered.
    QTimer::singleShot(0, this, &QWidget::close);
}

void MainFrame::closeEvent(QCloseEvent *event)
{
    // A window that waits (or whose message is open) goes on with its records once the wait
    // ends, inside the loop that waits: nothing it uses may go before. The other windows
    // close now, the waits that can be are cancelled one by one, the innermost first, and the
    // frame closes once every wait and message has ended.
    const auto waitsRemain = [this] {
        const auto open = workspace_->subWindowList();
        // True only when children remain and every one of them waits. A remaining child that does
        // not wait refused to close and is handled below.
        return !open.isEmpty()
               && std::all_of(open.begin(), open.end(), [](QMdiSubWindow *child) { return WindowWait::waits(child); });
    };
    // While a modal widget is open, no child is closed yet; the timer brings the close back once
    // it has gone.
    if (!QApplication::activeModalWidget())
        workspace_->closeAllSubWindows();
    if (QApplication::activeModalWidget() || waitsRemain()) {
        event->ignore();
        WindowWait::askInnermostToEnd();
        statusBar()->showMessage(QStringLiteral("Cantorix Pro closes when the windows that wait have finished."));
        // The timer calls close() again once waits and modal widgets are gone, which re-enters
        // this handler.
        exitWhenWaitsEnd_.start();
        return;
    }
    const auto open = workspace_->subWindowList();
    // Stopped before the check, so a child's refusal ends the attempt instead of being retried.
    exitWhenWaitsEnd_.stop();
    if (!open.isEmpty()) {
        event->ignore(); // a child window refused to close
        return;
    }
    if (startScreen_)
        startScreen_->close();
    // Files are released only when no child is left, and the window placement is saved last, under
    // the frame's object name.
    releaseFiles();
    disconnect(logOff_);
    WidgetPlacement placement(*this);
    SaveWindowPlacement(positionsFile(), objectName(), placement);
    event->accept();
}

void MainFrame::releaseFiles()
{
    if (!holdsFiles_)
        return;
    holdsFiles_ = false;
    // Files the frame let go were released back then and are skipped here, so none is released
    // twice; letGo_ is emptied afterwards.
    for (FileId id : frameFiles)
        if (!letGo_.count(id))
            files_.release(id);
    letGo_.clear();
}

bool MainFrame::holds(FileId id) const
{
    // True only for the frame's own files, while it holds them, and only for those not let go.
    return holdsFiles_ && std::find(std::begin(frameFiles), std::end(frameFiles), id) != std::end(frameFiles)
           && !letGo_.count(id);
}

void MainFrame::letGo(FileId id)
{
    // A second letGo, or one for a file the frame does not keep, does nothing, so each file is
    // released at most once.
    if (!holds(id))
        return;
    letGo_.insert(id);
    files_.release(id);
}

void MainFrame::holdAgain(FileId id)
{
    // erase returns 1 only for a file that was let go, so only then is it used again.
    if (letGo_.erase(id))
        files_.use(id);
}

} // namespace crx
