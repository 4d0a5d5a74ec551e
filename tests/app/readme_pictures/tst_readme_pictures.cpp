// Every picture the README shows is drawn by tools/screenshots.sh: the
// script runs the test programs whose sources read FERRO_SCREENSHOT_DIR
// (each the ferro_add_qtest target of its folder that lists the source),
// and such a program draws the pictures its source names. A picture in
// docs/ the README does not show is an old one left behind. The README's
// pictures are drawn by the walkthroughs (tests/app/walkthrough_*), which
// reach each state as a user does: through the device dock, the channel
// dialog and the main window's menus, in English.
//
// Pictures whose drawing test is still to be written are listed in
// pictures-to-draw.txt beside this test, one a line; a listed picture that
// a test now draws fails the check until it is taken out of the list.

#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString kRoot = QString::fromUtf8(FERRO_ROOT_DIR);

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The pictures the README shows, "name.png" of docs/name.png.
QStringList readmePictures(const QString &readme)
{
    QStringList names;
    const QRegularExpression image(QStringLiteral("!\\[[^\\]]*\\]\\(docs/([A-Za-z0-9_.-]+\\.png)\\)"));
    auto it = image.globalMatch(readme);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

struct Drawn
{
    QMap<QString, QStringList> pictures; // picture -> the programs drawing it
    QMap<QString, QStringList> sources;  // picture -> the sources drawing it (relative to the root)
    QStringList unbuilt;                 // sources the script would not run
};

// What tools/screenshots.sh draws: the sources under tests/ that read the
// variable, the program of each (its folder's ferro_add_qtest naming the
// source) and the pictures the source saves ("/name.png" literals).
Drawn drawnPictures()
{
    Drawn drawn;
    const QRegularExpression picture(QStringLiteral("\"/?([A-Za-z0-9_-]+\\.png)\""));
    QDirIterator it(kRoot + QStringLiteral("/tests"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = readText(path);
        if (!text.contains(QLatin1String("FERRO_SCREENSHOT_DIR")))
            continue;
        const QFileInfo source(path);
        const QString lists = readText(source.dir().filePath(QStringLiteral("CMakeLists.txt")));
        const QRegularExpression target(QStringLiteral("^ferro_add_qtest\\(([A-Za-z0-9_]+) SOURCES .*\\b%1\\b")
                                            .arg(QRegularExpression::escape(source.fileName())),
                                        QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = target.match(lists);
        if (!m.hasMatch()) {
            drawn.unbuilt << QDir(kRoot).relativeFilePath(path);
            continue;
        }
        auto pics = picture.globalMatch(text);
        while (pics.hasNext()) {
            const QString name = pics.next().captured(1);
            drawn.pictures[name] << m.captured(1);
            drawn.sources[name] << QDir(kRoot).relativeFilePath(path);
        }
    }
    return drawn;
}

QStringList toDraw()
{
    QStringList names;
    const QString text = readText(QStringLiteral(FERRO_ROOT_DIR "/tests/app/readme_pictures/pictures-to-draw.txt"));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString name = line.trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#')))
            names << name;
    }
    return names;
}

} // namespace

class TestReadmePictures : public QObject
{
    Q_OBJECT

private slots:
    void scriptFindsProgramsAsChecked();
    void everyPictureIsDrawn();
    void picturesComeFromWalkthroughs();
    void noPictureLeftBehind();
};

void TestReadmePictures::scriptFindsProgramsAsChecked()
{
    // The check follows the script's way of finding its programs and its
    // output folder; a change there is a change here.
    const QString script = readText(kRoot + QStringLiteral("/tools/screenshots.sh"));
    QVERIFY2(!script.isEmpty(), "tools/screenshots.sh is missing");
    QVERIFY(script.contains(QLatin1String("grep -rl FERRO_SCREENSHOT_DIR tests --include='*.cpp'")));
    QVERIFY(script.contains(QLatin1String("ferro_add_qtest")));
    QVERIFY(script.contains(QLatin1String("FERRO_SCREENSHOT_DIR=\"$root/docs\"")));
    const Drawn drawn = drawnPictures();
    QVERIFY2(drawn.unbuilt.isEmpty(),
             qPrintable(QStringLiteral("sources that draw pictures but are no program of their folder: ")
                        + drawn.unbuilt.join(QLatin1String(", "))));
    QVERIFY(!drawn.pictures.isEmpty());
}

void TestReadmePictures::everyPictureIsDrawn()
{
    const QStringList shown = readmePictures(readText(kRoot + QStringLiteral("/README.md")));
    QVERIFY2(!shown.isEmpty(), "README.md names no pictures");
    const Drawn drawn = drawnPictures();
    const QStringList waiting = toDraw();
    QStringList undrawn, nowDrawn, missing;
    for (const QString &name : shown) {
        if (!QFile::exists(kRoot + QStringLiteral("/docs/") + name))
            missing << name;
        // The texts the picture showed, which its walkthrough compares with
        // what the program shows now (tests/support/docpictures.h).
        const QString texts = QString(name).replace(QLatin1String(".png"), QLatin1String(".texts"));
        if (!QFile::exists(kRoot + QStringLiteral("/docs/") + texts))
            missing << texts;
        const bool isDrawn = drawn.pictures.contains(name);
        if (!isDrawn && !waiting.contains(name))
            undrawn << name;
    }
    for (const QString &name : waiting) {
        if (drawn.pictures.contains(name) || !shown.contains(name))
            nowDrawn << name;
    }
    for (const QString &name : qAsConst(undrawn))
        qWarning().noquote() << "README picture no test draws:" << name;
    for (const QString &name : qAsConst(nowDrawn))
        qWarning().noquote() << "drawn (or no longer shown), take it out of pictures-to-draw.txt:" << name;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in docs/: ") + missing.join(QLatin1String(", "))));
    QVERIFY2(undrawn.isEmpty(), qPrintable(QStringLiteral("%1 README picture(s) no test draws").arg(undrawn.size())));
    QVERIFY2(nowDrawn.isEmpty(), qPrintable(QStringLiteral("%1 listed picture(s) to take out").arg(nowDrawn.size())));
}

void TestReadmePictures::picturesComeFromWalkthroughs()
{
    // A window built by hand in a component test shows a state no user
    // reaches that way (its channels, devices and sizes are the test's):
    // every README picture is saved by a walkthrough.
    const QStringList shown = readmePictures(readText(kRoot + QStringLiteral("/README.md")));
    const Drawn drawn = drawnPictures();
    const QRegularExpression walkthrough(QStringLiteral("^tests/app/walkthrough_[A-Za-z0-9_]+/"));
    QStringList outside;
    for (const QString &name : shown) {
        for (const QString &source : drawn.sources.value(name))
            if (!walkthrough.match(source).hasMatch())
                outside << QStringLiteral("%1 (%2)").arg(name, source);
    }
    QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("README pictures saved outside the walkthroughs: ")
                                           + outside.join(QLatin1String(", "))));
}

void TestReadmePictures::noPictureLeftBehind()
{
    const QStringList shown = readmePictures(readText(kRoot + QStringLiteral("/README.md")));
    QStringList left;
    for (const QString &file : QDir(kRoot + QStringLiteral("/docs")).entryList({QStringLiteral("*.png")}, QDir::Files)) {
        if (!shown.contains(file))
            left << file;
    }
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("docs/ pictures the README does not show: ")
                                         + left.join(QLatin1String(", "))));
}

FERRO_TEST_MAIN(TestReadmePictures)
#include "tst_readme_pictures.moc"
