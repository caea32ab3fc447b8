/*
 * Turns the program's arguments into a CommandLine: what to do, at most one mailto link, and the
 * files to attach as full paths in order. parse(argc, argv) drops the program name, decodes each
 * argument with the local 8-bit encoding and passes the list on. The list version walks the
 * arguments once and stops at the first one it cannot place. answer() then prints help, version or
 * usage and returns the exit status.
 */
#include "CommandLine.h"

#include "platform/core/ApplicationIdentity.h"
#include "platform/core/Support.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

namespace
{

const QString AttachOption = QStringLiteral("--attach=");

// Only the scheme is checked, ignoring case; whether the URI is well formed is left to QUrl in
// fullPath.
bool isFileUri(const QString& argument)
{
    return argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

// The path as the attachment dialog would list it, from a path or a file: URI.
QString fullPath(const QString& argument)
{
    // A URI that QUrl does not take as a local file is kept exactly as written.
    if (isFileUri(argument)) {
        const QUrl url(argument);
        return url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : argument;
    }
    // A relative path is made absolute against the current directory and cleaned; from /home/u,
    // "a/../b.txt" becomes "/home/u/b.txt".
    return QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine result;
    // Resets the result, so files or a mailto gathered before the bad argument are dropped.
    const auto misused = [&result](const QString& argument) {
        result = CommandLine();
        result.action = Misused;
        result.misusedArgument = argument;
        return result;
    };
    // Help and version stand alone: after them, any further argument is the unexpected one.
    if (!arguments.isEmpty() &&
        (arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("--version"))) {
        if (arguments.size() > 1)
            return misused(arguments.at(1));
        result.action = arguments.first() == QLatin1String("--help") ? ShowHelp : ShowVersion;
        return result;
    }
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone "-" is never an option. After "--", nothing is.
        const bool option =
            !optionsEnded && argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-");
        if (option && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (option && argument == QLatin1String("--attach")) {
            // A trailing "--attach" with no file after it is reported itself.
            if (i + 1 == arguments.size())
                return misused(argument);
            result.files.append(fullPath(arguments.at(++i)));
        } else if (option && argument.startsWith(AttachOption)) {
            result.files.append(fullPath(argument.mid(AttachOption.size())));
        } else if (option) {
            return misused(argument);
        } else if (!optionsEnded && !result.mailto && MailtoUrl::isMailto(argument)) {
            result.mailto = MailtoUrl::parse(argument);
        } else if (isFileUri(argument) || QFileInfo::exists(argument)) {
            // What the desktop hands over for %U is a file: URI; no question is asked.
            result.files.append(fullPath(argument));
        } else {
            return misused(argument);
        }
    }
    return result;
}

CommandLine CommandLine::parse(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return parse(arguments);
}

// Compose prints nothing and returns 0. Misused falls out of the switch to print the usage, naming
// the argument, to stderr with status 2.
int CommandLine::answer() const
{
    switch (action) {
    case Compose:
        return 0;
    case ShowHelp:
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    case ShowVersion:
        std::fputs(versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case Misused:
        break;
    }
    std::fputs(usageText(misusedArgument).toLocal8Bit().constData(), stderr);
    return 2;
}

QString CommandLine::helpText()
{
    return QStringLiteral("Usage: vellum [mailto:URL]\n"
                          "       vellum [mailto:URL] [--attach] FILE...\n"
                          "\n"
                          "Opens the mail composer. A mailto: link fills in its recipients (to and cc),\n"
                          "subject and body; the recipient replaces the one from the last run. Files\n"
                          "the link names (attach=, attachment=) are listed for you to confirm before\n"
                          "any is attached; other headers are ignored. Files given as arguments, as\n"
                          "paths or file: URIs, are attached.\n"
                          "\n"
                          "  --attach FILE  attach FILE (also --attach=FILE)\n"
                          "  --             what follows are files, even if they start with -\n"
                          "  --help         show this help and exit\n"
                          "  --version      show the version and exit\n");
}

QString CommandLine::versionText()
{
    const ApplicationIdentity& identity = ApplicationIdentity::current();
    return identity.title + QLatin1Char(' ') +
           ksFormatVersion(identity.major, identity.minor, identity.revision) + QLatin1Char('\n');
}

QString CommandLine::usageText(const QString& argument)
{
    return QStringLiteral("vellum: unexpected argument '%1'\n"
                          "Usage: vellum [mailto:URL] [[--attach] FILE...] | --help | --version\n")
        .arg(argument);
}
