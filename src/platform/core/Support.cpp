/*
 * Qt and POSIX versions of the ks support functions: data folders and paths, window icons and
 * placement, text and size formatting, random numbers and file sizes. Failures raise RuntimeError
 * with a number from its enum. Centring may leave a short-lived event filter on the window that
 * re-centres once the window manager has framed it, then removes itself.
 */
#include "Support.h"

#include "RuntimeError.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <QTextEdit>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <sys/stat.h>

void ksRegisterAppPath()
{
    // The desktop finds the program through its .desktop entry; this tells it
    // which entry the program's windows belong to.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELLUM_DESKTOP_ID));
}

bool ksIsInIDE()
{
    return false;
}

QWidget* ksGetThunderMainHandle()
{
    // No hidden owner window on this platform: the application object stands in.
    return nullptr;
}

void ksSetWindowResIconAll(QWidget* window, const QString& resourceName)
{
    const QString image = QStringLiteral(":/") + resourceName;
    const QString smallImage = image + QStringLiteral("-16");
    // The resources have no suffix: with the format named and no guessing,
    // no type look-up and no image plugin is loaded at start-up.
    QIcon icon;
    for (const QString& file : {image, smallImage}) {
        QImageReader reader(file, "PNG");
        reader.setAutoDetectImageFormat(false);
        const QImage picture = reader.read();
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    // Only the main image is required; a missing "-16" variant just leaves the icon with one size.
    if (!QFile::exists(image))
        throw RuntimeError(RuntimeError::FileNotFound,
                           QStringLiteral("Icon resource not found: %1").arg(resourceName));
    if (window)
        window->setWindowIcon(icon);
    else
        QApplication::setWindowIcon(icon);
}

QString ksGetSpecialFolder(int folder)
{
    // Only the application-data number is known; any other raises InvalidArgument.
    if (folder != SpecialFolderAppData)
        throw RuntimeError(RuntimeError::InvalidArgument,
                           QStringLiteral("Unknown special folder %1").arg(folder));
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (path.isEmpty())
        throw RuntimeError(RuntimeError::PathNotFound,
                           QCoreApplication::translate("Support", "The user's data folder is unknown"));
    return path;
}

// Backslashes become '/', leading slashes of the name and extra trailing slashes of the folder are
// dropped: "/data/" with "Tessaline\\Vellum" gives "/data/Tessaline/Vellum", an empty folder gives
// the name alone, and "/" stays the root.
QString ksBuildFileName(const QString& folder, const QString& name)
{
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    QString base = folder;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.isEmpty())
        return relative;
    if (base == QLatin1String("/"))
        return base + relative;
    return base + QLatin1Char('/') + relative;
}

// Every missing folder is made owner-only (0700): the data folder holds the
// user's mail; folders that exist keep their permissions.
bool ksCreateComplexDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    QStringList missing;
    // Walks upward to the first existing ancestor, prepending each missing folder so parents come
    // first: with /a present, /a/b/c gives /a/b then /a/b/c; the root's path equals itself, which
    // ends the walk.
    for (QString folder = QFileInfo(path).absoluteFilePath(); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString& folder : std::as_const(missing))
        ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
    return QFileInfo(path).isDir();
}

namespace
{

// Centres the whole frame, decoration included, in the screen's available area; with no screen at
// all the window stays where it is.
void centreFrame(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

// Equal geometries mean the window manager has not added a frame yet.
bool frameKnown(const QWidget* window)
{
    return window->frameGeometry() != window->geometry();
}

// A window manager frames a window only once it is shown; until then the
// frame is the window itself. This centres the window again, once, when
// the frame first shows up.
class CentreWhenFramed : public QObject
{
public:
    // Parented to the window, so it is deleted with the window if a frame never shows up.
    explicit CentreWhenFramed(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        // The filter is removed before moving the window, so the Move events the move causes don't
        // trigger it again; returning false lets every event through.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && frameKnown(window)) {
            window->removeEventFilter(this);
            deleteLater();
            centreFrame(window);
        }
        return false;
    }
};

} // namespace

void ksCenterFormEx(QWidget* window)
{
    centreFrame(window);
    // The window is always centred at once; a watcher is added only when the frame is still
    // unknown.
    if (!frameKnown(window))
        new CentreWhenFramed(window);
}

void ksPaintDesktop(QWidget*)
{
    // Desktops here give no access to their wallpaper: the window keeps its own background.
}

void ksHighlightText(QWidget* textBox)
{
    // Widgets of any other type are left unchanged.
    if (auto* line = qobject_cast<QLineEdit*>(textBox))
        line->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(textBox))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(textBox))
        rich->selectAll();
}

QString ksTrimEx(const QString& text)
{
    return text.trimmed();
}

QString ksFormatVersion(int major, int minor, int revision)
{
    // Minor is padded to two digits and revision to four, so 1, 2, 18 gives "1.02.0018".
    return QStringLiteral("%1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 4, 10, QLatin1Char('0'));
}

void ksUnloadForm(QWidget* window)
{
    // Queued, so the window closes only once control is back in the event loop, after the calling
    // code has finished with it.
    QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

int ksGetRnd(int lowerBound, int upperBound)
{
    if (upperBound < lowerBound)
        throw RuntimeError(RuntimeError::InvalidArgument, QStringLiteral("Empty random range"));
    // bounded's upper limit is exclusive, so 1 is added in 64 bits, where INT_MAX + 1 can't
    // overflow; ksGetRnd(1, 6) returns 1 to 6.
    return static_cast<int>(QRandomGenerator::system()->bounded(static_cast<qint64>(lowerBound),
                                                                static_cast<qint64>(upperBound) + 1));
}

QString ksHex1(std::uint8_t byte)
{
    // Always two upper-case digits: 10 gives "0A".
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

double ksGetFileSizeEx(const QString& path)
{
    struct stat status {
    };
    // Any stat failure, including a denied permission, is reported as FileNotFound with the
    // system's message.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        throw RuntimeError(RuntimeError::FileNotFound,
                           QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    return static_cast<double>(status.st_size);
}

QString ksFormatByteSizeEx(double bytes)
{
    if (bytes < 1024.0) {
        // Fractions are truncated below 1 KB, and exactly 1 takes the singular "byte".
        const qint64 whole = static_cast<qint64>(bytes);
        return QStringLiteral("%1 %2").arg(whole).arg(whole == 1
                                                          ? QCoreApplication::translate("ByteSize", "byte")
                                                          : QCoreApplication::translate("ByteSize", "bytes"));
    }
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB"};
    constexpr int LastUnit = int(std::size(units)) - 1;
    // Three significant digits. The unit is chosen after rounding, so that
    // 1,048,575 bytes read 1.00 MB rather than 1024 KB.
    const auto decimals = [](double value) { return value < 10.0 ? 2 : value < 100.0 ? 1 : 0; };
    double value = bytes / 1024.0;
    int unit = 0;
    for (;;) {
        // Rounding to the shown digits before comparing: 5,000,000 bytes gives 4882.8125 KB,
        // rounded to 4883, which is not below 1024, so it becomes 4.768 MB and shows as "4.77 MB".
        // Past PB the value can exceed 1024.
        const double rounded = QString::number(value, 'f', decimals(value)).toDouble();
        if (rounded < 1024.0 || unit == LastUnit) {
            value = rounded;
            break;
        }
        value /= 1024.0;
        ++unit;
    }
    // The digits are chosen again from the rounded value, so 9.999 KB rounds to 10.0 and shows as
    // "10.0 KB", not "10.00 KB".
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', decimals(value)),
                                       QLatin1String(units[unit]));
}

QString ksGetFilePath(const QString& fullPath)
{
    // Only '/' counts as a separator: "/a/b.txt" gives "/a", "/b" gives "/", and a name with no
    // slash gives an empty string.
    const int slash = fullPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : fullPath.left(slash);
}
