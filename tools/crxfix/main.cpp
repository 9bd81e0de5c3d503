// crxfix: repairs a damaged catalogue file. Started by the file manager as
//   crxfix NAME.tps? ? /E:NAME.tpe? /K
// ("?" stands before an owner password, empty for the catalogue files). It
// says what it did in a window of its own; its exit code is 0 for a sound
// file, 1 for a repaired one and 2 for a file it left alone.
//   crxfix --batch NAME.tps? ? /E:NAME.tpe? /K
// does the same without a window: it prints the outcome and exits with the
// same code, never waiting for a person. It also works that way when no window
// can be shown: no X or Wayland display is named and no Qt platform is chosen
// (QT_QPA_PLATFORM unset), as in a console login or a script over ssh; a
// window would only make QApplication end the program before the repair ran.
#include "repair.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>
#include <cstring>

namespace {

constexpr auto Usage = "Give the catalogue file to repair: crxfix [--batch] NAME.tps /E:NAME.tpe";

QString withoutOwner(QString argument)
{
    const qsizetype mark = argument.indexOf('?');
    return mark < 0 ? argument : argument.left(mark);
}

int exitCode(crx::RepairResult::Outcome outcome)
{
    return outcome == crx::RepairResult::Sound ? 0 : outcome == crx::RepairResult::Repaired ? 1 : 2;
}

bool batchAsked(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--batch") == 0)
            return true;
    return false;
}

bool noDisplay()
{
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

struct Arguments {
    QString file, example;
};

Arguments parse(const QStringList &arguments)
{
    Arguments parsed;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("/E:"), Qt::CaseInsensitive))
            parsed.example = withoutOwner(argument.mid(3));
        else if (parsed.file.isEmpty() && !argument.startsWith('/') && argument != QLatin1String("--batch")
                 && !withoutOwner(argument).isEmpty())
            parsed.file = withoutOwner(argument);
    }
    return parsed;
}

int runBatch(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Arguments arguments = parse(app.arguments().mid(1));
    if (arguments.file.isEmpty()) {
        QTextStream(stderr) << Usage << '\n';
        return 2;
    }
    const crx::RepairResult result = crx::repairFile(arguments.file, arguments.example);
    out << result.message << '\n';
    return exitCode(result.outcome);
}

int runWindowed(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const Arguments arguments = parse(app.arguments().mid(1));
    if (arguments.file.isEmpty()) {
        QMessageBox::information(nullptr, QStringLiteral("crxfix"), QString::fromLatin1(Usage));
        return 2;
    }
    const crx::RepairResult result = crx::repairFile(arguments.file, arguments.example);
    if (result.outcome == crx::RepairResult::LeftAlone)
        QMessageBox::warning(nullptr, QStringLiteral("crxfix"), result.message);
    else
        QMessageBox::information(nullptr, QStringLiteral("crxfix"), result.message);
    return exitCode(result.outcome);
}

} // namespace

int main(int argc, char *argv[])
{
    return batchAsked(argc, argv) || noDisplay() ? runBatch(argc, argv) : runWindowed(argc, argv);
}
