// Cantorix Pro: a catalogue of a private music collection. The program keeps
// its files in its working directory. Without a window: --disc-info prints
// the identification of the disc in the drive; --label ID --pdf FILE writes
// the page of that label as Print prints it into a PDF document.
#include "catalogue/cataloguewindows.h"
#include "data/settings.h"
#include "disc/addwizardwindow.h"
#include "disc/cdaudio.h"
#include "disc/cdplayerwindow.h"
#include "disc/discinfo.h"
#include "disc/soundoutput.h"
#include "exchange/exchangewindows.h"
#include "frame/mainframe.h"
#include "labels/labelpage.h"
#include "labels/labelwindows.h"
#include "maintenance/housekeepingwindows.h"
#include "playlists/playlistwindows.h"
#include "prefs/helpwindows.h"
#include "prefs/prefswindows.h"
#include "reports/qtprinter.h"
#include "reports/reportwindows.h"
#include "session/fileset.h"
#include "session/startup.h"
#include "ui/qtinteraction.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {

int discInfo(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    crx::reloadSettings(QDir::currentPath());
    QTextStream out(stdout), err(stderr);
    return crx::printDiscInfo(QDir::currentPath(), out, err);
}

int labelPdf(int argc, char *argv[])
{
    // The page is drawn with fonts, which need a screen of some kind: none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    bool number = false;
    const qint64 id = QString::fromLocal8Bit(argv[2]).toLongLong(&number);
    if (!number || id <= 0) {
        err << "cantorix: \"" << QString::fromLocal8Bit(argv[2]) << "\" is not a label's number\n";
        return 1;
    }
    crx::reloadSettings(QDir::currentPath());
    crx::FileSet files(QDir::currentPath());
    const QString path = QString::fromLocal8Bit(argv[4]);
    QString error, note;
    if (!crx::writeLabelPdf(files, id, path, error, note)) {
        err << "cantorix: label " << id << " not written to " << path << ": " << error << '\n';
        return 1;
    }
    if (!note.isEmpty())
        err << "cantorix: " << note << '\n';
    out << "Label " << id << " written to " << path << '\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--disc-info") == 0)
        return discInfo(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--label") == 0 && std::strcmp(argv[3], "--pdf") == 0)
        return labelPdf(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cantorix Pro"));
    crx::QtInteraction person;
    crx::setInteraction(&person);

    crx::FileSet files(QDir::currentPath());
    crx::startUp(files);
    crx::registerCatalogueWindows();
    crx::registerDiscWindows();
    crx::registerCdPlayer();
    crx::registerPlaylistWindows();
    crx::registerLabelWindows();
    crx::registerReportWindows();
    crx::registerExchangeWindows();
    crx::registerMaintenanceWindows();
    crx::registerHelpWindows();
    crx::registerPrefsWindows();
    crx::QtPrinter printer;
    crx::setPrinter(&printer);
    crx::setAudioOutputMaker(&crx::makeSoundOutput);
    // The drive of this run, gone (with the playback's thread and its sound) before the application.
    crx::CdAudio drive(QDir::currentPath());
    crx::setCdAudio(&drive);
    int status = 0;
    {
        crx::MainFrame frame(files);
        frame.show();
        frame.showStartScreen();
        status = QApplication::exec();
    }
    return status;
}
