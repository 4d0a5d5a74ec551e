// Flat sub-window style, file dialog, clickable labels and the prompter seam.

#include "appsettings.h"
#include "filedialogex.h"
#include "fitcontents.h"
#include "flatsubwindowstyle.h"
#include "prompter.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadsignalspy.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTableWidget>
#include <QThread>
#include <QTreeWidget>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>

namespace {

// Magenta matches none of the colours set in testPalette, so a pixel that still has this colour
// was not painted.
const QColor kBackground(255, 0, 255);

// Only the Active and Inactive groups are set; Disabled keeps Qt's defaults. The default highlight
// is repeated as the literal QColor(0, 120, 215) in several checks below, so changing it here
// means changing those too.
QPalette testPalette(const QColor &highlight = QColor(0, 120, 215))
{
    QPalette p;
    // Both groups get the same colours, so a result cannot depend on which of the two the style
    // reads, unless a test changes one group afterwards, as inactiveTitleColor does.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, QColor(240, 240, 240));
        p.setColor(g, QPalette::Highlight, highlight);
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::WindowText, Qt::black);
    }
    return p;
}

QImage blankImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    // A QImage built from a size starts with uninitialised pixels, so without this fill the checks
    // for untouched pixels would read random values.
    img.fill(kBackground);
    return img;
}

// The style with its geometry fixed by the test: a frame-width metric of 0
// and title-bar buttons where the test puts them.
class GeometryStyle : public FlatSubWindowStyle
{
public:
    GeometryStyle()
        : FlatSubWindowStyle(QStyleFactory::create("fusion"))
    {
    }
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // With the metric held at 0, the 4-pixel band that frameWithoutWidget expects cannot be
        // explained by this value alone.
        if (metric == PM_MdiSubWindowFrameWidth)
            return 0;
        return FlatSubWindowStyle::pixelMetric(metric, option, widget);
    }
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex *opt, SubControl sc,
                         const QWidget *widget) const override
    {
        // Every title-bar part except the close button gets a null rectangle, which leaves the
        // close button as the only part with a place of its own.
        if (cc == CC_TitleBar)
            return sc == SC_TitleBarCloseButton ? closeButton : QRect();
        return FlatSubWindowStyle::subControlRect(cc, opt, sc, widget);
    }
    // Set by the test before it paints. Left alone it is a null rectangle, as in
    // frameWithoutWidget, which draws no title bar.
    QRect closeButton;
};

// Pixels of `img` inside `r` that differ from `color`.
int pixelsOtherThan(const QImage &img, const QRect &r, const QColor &color)
{
    // Counts with rgb(), which drops alpha, so only the colour channels decide. The rectangle must
    // lie inside the image; an empty one gives 0 because neither loop runs.
    int n = 0;
    // QRect's bottom() and right() are the last pixels inside the rectangle, hence <=. QRect(100,
    // 0, 7, 7) covers x 100 to 106 and y 0 to 6, which is 49 pixels.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y).rgb() != color.rgb();
    return n;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a slot ending in _data
// before its namesake to supply the rows. The order matters here: startFolder expects the home
// folder before anything has been chosen, so tests that accept a file in a dialog have to stay
// below it.
class TestCoreWidgets : public QObject
{
    Q_OBJECT

private slots:
    // FlatSubWindowStyle
    void frameWithoutWidget();
    void inactiveTitleColor_data();
    void inactiveTitleColor();
    void titleBarOfInactiveSubWindow();
    void glyphSize_data();
    void glyphSize();
    void glyphDrawnOnlyWhenItFits_data();
    void glyphDrawnOnlyWhenItFits();
    void maskHint();

    // FileDialogEx
    void saveExtension_data();
    void saveExtension();
    void dialogWindowFlags();
    void startFolder();
    void operationsThroughHook();
    void cancelGivesEmpty();
    // After startFolder: these remember the folders they answer in.
    void saveNameByTypedExtension_data();
    void saveNameByTypedExtension();
    void saveNameInFormats_data();
    void saveNameInFormats();
    void existingNameIsAsked();

    // Labels

    // Prompter
    void prompterHook();
    void threadSpyWaitCountsEarlierSignals();

    // FitContents
    void itemColumnsHoldTheirTexts();
    void treeItemsWithChecksAndIconsFit();
    void twoLineTitles_data();
    void twoLineTitles();
};

void TestCoreWidgets::frameWithoutWidget()
{
    // The fixed frame metric and the null widget leave the option's rectangle, palette and state
    // as the test's only inputs to the drawing.
    GeometryStyle style;
    QStyleOption opt;
    opt.rect = QRect(0, 0, 100, 80);
    opt.palette = testPalette();
    opt.state = QStyle::State_None; // inactive
    QImage img = blankImage(100, 80);
    {
        // The painter lives in its own block so that it has ended before the pixels are read and
        // before the image is filled again.
        QPainter p(&img);
        style.drawPrimitive(QStyle::PE_FrameWindow, &opt, &p, nullptr);
    }
    const QColor fill(240, 240, 240);
    const QColor outline = FlatSubWindowStyle::inactiveTitleColor(opt.palette).darker(118);

    // A band of 4 pixels left, right and bottom, 28 pixels at the top.
    QCOMPARE(img.pixelColor(2, 50).rgb(), fill.rgb());
    QCOMPARE(img.pixelColor(3, 50).rgb(), fill.rgb());
    // Each edge is checked on both sides of its boundary: x = 3 is the last painted column on the
    // left and x = 4 is the first one left alone.
    QCOMPARE(img.pixelColor(4, 50).rgb(), kBackground.rgb());
    // In a 100-pixel-wide image the right band is x 96 to 99, so 96 must be painted and 95 must
    // not. The bottom band works the same way: rows 76 to 79 of 80.
    QCOMPARE(img.pixelColor(96, 50).rgb(), fill.rgb());
    QCOMPARE(img.pixelColor(95, 50).rgb(), kBackground.rgb());
    // A 28-pixel strip covers rows 0 to 27, so row 27 is the last one filled and row 28 keeps the
    // background.
    QCOMPARE(img.pixelColor(50, 27).rgb(), fill.rgb());
    QCOMPARE(img.pixelColor(50, 28).rgb(), kBackground.rgb());
    QCOMPARE(img.pixelColor(50, 76).rgb(), fill.rgb());
    QCOMPARE(img.pixelColor(50, 75).rgb(), kBackground.rgb());
    // Without a widget the title strip belongs to the frame, and the outline
    // runs round the whole rectangle.
    QCOMPARE(img.pixelColor(50, 10).rgb(), fill.rgb());
    // The outline lies on the outermost pixels, 0 and 99 across and 0 and 79 down, on top of the
    // band; x = 2 was already found to have the plain fill.
    QCOMPARE(img.pixelColor(0, 40).rgb(), outline.rgb());
    QCOMPARE(img.pixelColor(99, 40).rgb(), outline.rgb());
    QCOMPARE(img.pixelColor(50, 0).rgb(), outline.rgb());
    QCOMPARE(img.pixelColor(50, 79).rgb(), outline.rgb());

    // Active: the outline is the darker highlight.
    opt.state = QStyle::State_Active;
    // Wiping the first drawing makes sure that the next check sees only what the active state
    // paints.
    img.fill(kBackground);
    {
        QPainter p(&img);
        style.drawPrimitive(QStyle::PE_FrameWindow, &opt, &p, nullptr);
    }
    QCOMPARE(img.pixelColor(0, 40).rgb(), QColor(0, 120, 215).darker(130).rgb());
}

// Each row gives a highlight and a window colour with the expected HSV parts of the title colour.
// Read together, the rows show limits: highlight saturations 0 and 50 both give 18, 110 gives 24
// and 255 gives 32.
void TestCoreWidgets::inactiveTitleColor_data()
{
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("window");
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<int>("value");
    // A grey has no hue of its own (Qt reports -1), so this row pins the hue used in its place,
    // 207.
    QTest::newRow("grey highlight") << QColor(128, 128, 128) << QColor(240, 240, 240) << 207 << 18 << 232;
    QTest::newRow("saturated blue") << QColor::fromHsv(210, 255, 200) << QColor(255, 255, 255) << 210 << 32 << 242;
    QTest::newRow("mid saturation") << QColor::fromHsv(100, 110, 200) << QColor(240, 240, 240) << 100 << 24 << 232;
    // A very dark window still yields a light title: value 60 gives 205, while 240 gives 232 and
    // 255 gives 242. The hue is that of the highlight, 10.
    QTest::newRow("dark window") << QColor::fromHsv(10, 50, 200) << QColor(60, 60, 60) << 10 << 18 << 205;
}

void TestCoreWidgets::inactiveTitleColor()
{
    QFETCH(QColor, highlight);
    QFETCH(QColor, window);
    QFETCH(int, hue);
    QFETCH(int, saturation);
    QFETCH(int, value);
    QPalette p = testPalette(highlight);
    // Only the Active group changes; Inactive keeps 240 grey. The rows with another window colour
    // therefore pass only if the function reads the Active group.
    p.setColor(QPalette::Active, QPalette::Window, window);
    const QColor c = FlatSubWindowStyle::inactiveTitleColor(p);
    QCOMPARE(c.hsvHue(), hue);
    QCOMPARE(c.hsvSaturation(), saturation);
    QCOMPARE(c.value(), value);
    QCOMPARE(c.alpha(), 255);
}

// Both sub-windows are drawn with the same palette and the same active state, so a difference in
// colour can only come from the widget handed to the style.
void TestCoreWidgets::titleBarOfInactiveSubWindow()
{
    QMdiArea area;
    // The style is never installed on the area. It is called directly in the lambda, so the area's
    // own look plays no part in the result.
    FlatSubWindowStyle style(QStyleFactory::create("fusion"));
    area.resize(600, 400);
    QMdiSubWindow *first = area.addSubWindow(new QWidget);
    QMdiSubWindow *second = area.addSubWindow(new QWidget);
    first->resize(200, 150);
    second->resize(200, 150);
    area.show();
    area.setActiveSubWindow(first);
    // Both colour checks at the end rest on this: `first` must really be the active sub-window and
    // `second` must not be.
    QCOMPARE(area.activeSubWindow(), first);

    const QPalette palette = testPalette();
    auto titleColorOf = [&](QMdiSubWindow *sub) {
        QStyleOptionTitleBar opt;
        opt.rect = QRect(0, 0, sub->width(), 24);
        opt.palette = palette;
        opt.state = QStyle::State_Active; // even so
        // Without any button hints no buttons are asked for, which keeps the sampled corner plain.
        opt.titleBarFlags = Qt::Window;
        opt.text = QStringLiteral("x");
        opt.fontMetrics = sub->fontMetrics();
        // The image is taller than the 24-pixel title bar. It is declared before the painter and
        // so is destroyed after it, as a paint device must outlive its painter.
        QImage img = blankImage(sub->width(), 40);
        QPainter p(&img);
        style.drawComplexControl(QStyle::CC_TitleBar, &opt, &p, sub);
        // Pixel (2, 2) lies in the top left corner of the bar, where the background colour is
        // expected rather than the text.
        return img.pixelColor(2, 2);
    };
    QCOMPARE(titleColorOf(first).rgb(), QColor(0, 120, 215).rgb());
    QCOMPARE(titleColorOf(second).rgb(), FlatSubWindowStyle::inactiveTitleColor(palette).rgb());
}

// The rows fit one rule: the shorter side less 4, at most 10, and 0 when that side is below 8. So
// 12 gives 8, 30 gives 26 cut to 10, 20 x 9 gives 9 - 4 = 5, and 7 gives 0 rather than 3. The
// offsets of the last two rows show that the position has no influence.
void TestCoreWidgets::glyphSize_data()
{
    QTest::addColumn<QRect>("button");
    QTest::addColumn<int>("size");
    QTest::newRow("12 square") << QRect(0, 0, 12, 12) << 8;
    QTest::newRow("30 square") << QRect(0, 0, 30, 30) << 10;
    QTest::newRow("7 square") << QRect(0, 0, 7, 7) << 0;
    QTest::newRow("8 square") << QRect(0, 0, 8, 8) << 4;
    QTest::newRow("20 x 9") << QRect(5, 5, 20, 9) << 5;
    QTest::newRow("14 square") << QRect(3, 3, 14, 14) << 10;
}

void TestCoreWidgets::glyphSize()
{
    QFETCH(QRect, button);
    QFETCH(int, size);
    QCOMPARE(FlatSubWindowStyle::glyphSize(button), size);
}

// Sides 7 and 8 stand on either side of the limit where glyphSize goes from 0 to 4.
void TestCoreWidgets::glyphDrawnOnlyWhenItFits_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("7") << 7 << false;
    QTest::newRow("8") << 8 << true;
    QTest::newRow("12") << 12 << true;
    QTest::newRow("30") << 30 << true;
}

void TestCoreWidgets::glyphDrawnOnlyWhenItFits()
{
    QFETCH(int, side);
    QFETCH(bool, drawn);
    GeometryStyle style;
    // The largest side, 30, reaches x = 129 and y = 29, which still lies inside the 140 x 32 image
    // as pixelsOtherThan requires.
    style.closeButton = QRect(100, 0, side, side);
    QStyleOptionTitleBar opt;
    opt.rect = QRect(0, 0, 140, 32);
    opt.palette = testPalette();
    // With no widget to ask, the state is what makes this title bar active, so its background is
    // the highlight colour that the count below leaves out.
    opt.state = QStyle::State_Active;
    opt.titleBarFlags = Qt::Window | Qt::WindowCloseButtonHint;
    QImage img = blankImage(140, 32);
    {
        QPainter p(&img);
        style.drawComplexControl(QStyle::CC_TitleBar, &opt, &p, nullptr);
    }
    const int marks = pixelsOtherThan(img, style.closeButton, QColor(0, 120, 215));
    // Only the presence of a glyph is tested, not its pixel count, so a change in line width or
    // shape does not break the test.
    QCOMPARE(marks > 0, drawn);

    // Without the close-button hint the button is not drawn at all.
    opt.titleBarFlags = Qt::Window;
    // Starting again from magenta makes the next count stricter: an unpainted pixel in the
    // button's rectangle would count as a difference too.
    img.fill(kBackground);
    {
        QPainter p(&img);
        style.drawComplexControl(QStyle::CC_TitleBar, &opt, &p, nullptr);
    }
    // A count of 0 says two things: no glyph was drawn, and the title colour covers the whole area
    // of the button.
    QCOMPARE(pixelsOtherThan(img, style.closeButton, QColor(0, 120, 215)), 0);
}

// The hint answers 1 only when it has both an option to take the rectangle from and a return
// object of the mask type. Each of the first three calls withholds one of these and must get 0.
void TestCoreWidgets::maskHint()
{
    FlatSubWindowStyle style(QStyleFactory::create("fusion"));
    QStyleOption opt;
    opt.rect = QRect(3, 4, 50, 60);

    QStyleHintReturnMask mask;
    QCOMPARE(style.styleHint(QStyle::SH_WindowFrame_Mask, nullptr, nullptr, &mask), 0);
    // A refused call must also leave the caller's region untouched.
    QVERIFY(mask.region.isEmpty());
    QCOMPARE(style.styleHint(QStyle::SH_WindowFrame_Mask, &opt, nullptr, nullptr), 0);
    // This is a valid return object of another type, so the style has to check the type before
    // writing a region into it.
    QStyleHintReturnVariant notMask;
    QCOMPARE(style.styleHint(QStyle::SH_WindowFrame_Mask, &opt, nullptr, &notMask), 0);

    QCOMPARE(style.styleHint(QStyle::SH_WindowFrame_Mask, &opt, nullptr, &mask), 1);
    // The region is the plain rectangle with its offset (3, 4) kept and no corners cut away.
    QCOMPARE(mask.region, QRegion(opt.rect));
}

// Covers adding an extension from the filter's pattern. A filter without a concrete extension,
// such as (*), (*.*), one with a question mark, or one with no pattern at all, leaves the name as
// typed.
void TestCoreWidgets::saveExtension_data()
{
    const QString csv = QStringLiteral("Comma separated value(*.csv)");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("log") << "log" << csv << "log.csv";
    QTest::newRow("log.csv") << "log.csv" << csv << "log.csv";
    // Another extension is not replaced; the filter's one is appended, so "log.txt" becomes
    // "log.txt.csv".
    QTest::newRow("log.txt") << "log.txt" << csv << "log.txt.csv";
    // The comparison ignores letter case, and the name keeps the case in which it was typed.
    QTest::newRow("LOG.CSV") << "LOG.CSV" << csv << "LOG.CSV";
    QTest::newRow("Log.Csv") << "Log.Csv" << csv << "Log.Csv";
    QTest::newRow("text") << "/a/b" << "Text (*.txt)" << "/a/b.txt";
    QTest::newRow("any file") << "log" << "Any file (*)" << "log";
    QTest::newRow("all files") << "log" << "All Files (*.*)" << "log";
    QTest::newRow("all file") << "log.dat" << "All File(*.*)" << "log.dat";
    QTest::newRow("question mark") << "log" << "Numbered (*.t?t)" << "log";
    QTest::newRow("no pattern") << "log" << "Text files" << "log";
    QTest::newRow("empty filter") << "log" << "" << "log";
}

void TestCoreWidgets::saveExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(FileDialogEx::applySaveExtension(name, filter), expected);
}

// Each row gives the dialog's filters, the typed name and the selected entry, then the expected
// name and the entry that counts as chosen. Unlike saveExtension, the other entries of the dialog
// matter here too.
void TestCoreWidgets::saveNameByTypedExtension_data()
{
    const QString filters = QStringLiteral("Comma separated value(*.csv);;BLF Frame Logging Files(*.blf);;"
                                           "Text (*.txt);;SIF raw data (*.sifdat);;Any file (*)");
    const QString csv = QStringLiteral("Comma separated value(*.csv)");
    const QString blf = QStringLiteral("BLF Frame Logging Files(*.blf)");
    const QString raw = QStringLiteral("SIF raw data (*.sifdat)");
    const QString any = QStringLiteral("Any file (*)");
    QTest::addColumn<QString>("filters");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chosen");
    // A typed extension of one of the dialog's formats chooses that format.
    QTest::newRow("raw under csv") << filters << "x.sifdat" << csv << "x.sifdat" << raw;
    QTest::newRow("blf under csv") << filters << "t1.blf" << csv << "t1.blf" << blf;
    QTest::newRow("csv under blf") << filters << "/d/t1.csv" << blf << "/d/t1.csv" << csv;
    QTest::newRow("own extension") << filters << "t1.csv" << csv << "t1.csv" << csv;
    // Anything else takes the selected entry's extension.
    QTest::newRow("no extension") << filters << "t1" << blf << "t1.blf" << blf;
    // A dot alone does not make an extension: ".2024" belongs to no entry, so the name is treated
    // as having none and gets ".csv".
    QTest::newRow("other extension") << filters << "run.2024" << csv << "run.2024.csv" << csv;
    QTest::newRow("letter case") << filters << "LOG.CSV" << blf << "LOG.CSV" << csv;
    QTest::newRow("capitals of the selected") << filters << "UPPER.CSV" << csv << "UPPER.CSV" << csv;
    // Here nothing stands before the dot, so ".csv" counts as the name itself. It does not choose
    // the CSV entry, and the selected ".blf" is added.
    QTest::newRow("only the extension") << filters << "/d/.csv" << blf << "/d/.csv.blf" << blf;
    QTest::newRow("any file") << filters << "x.foo" << any << "x.foo" << any;
    // Even under the catch-all entry a known extension wins: the name stays "x.blf", but the
    // chosen entry becomes the BLF one.
    QTest::newRow("any file, known extension") << filters << "x.blf" << any << "x.blf" << blf;
    QTest::newRow("extension of another dialog") << "Text (*.txt)" << "x.csv" << "Text (*.txt)" << "x.csv.txt"
                                                 << "Text (*.txt)";
    QTest::newRow("all files") << "All Files (*.*)" << "x.csv" << "All Files (*.*)" << "x.csv"
                               << "All Files (*.*)";
    // Each pattern of an entry counts, not just the first: ".csv" is the second pattern here and
    // still chooses the entry over the selected text format.
    QTest::newRow("several patterns") << "All Support Files(*.elinsdat *.csv);;Text (*.txt)" << "a.csv"
                                      << "Text (*.txt)" << "a.csv" << "All Support Files(*.elinsdat *.csv)";
}

void TestCoreWidgets::saveNameByTypedExtension()
{
    QFETCH(QString, filters);
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    QFETCH(QString, name);
    QFETCH(QString, chosen);
    QString got;
    // The static function takes the entries as a list, so the filter string is split at ";;", the
    // separator Qt uses between name filters.
    QCOMPARE(FileDialogEx::saveName(typed, selected, filters.split(QStringLiteral(";;")), &got), name);
    QCOMPARE(got, chosen);

    // The same through the dialog.
    ScriptedFileDialog dialogs;
    ScriptedPrompter prompter;
    const QString dir = TestEnv::root() + QStringLiteral("/savenames");
    // Creates the folder for the rows typed with "/d/" and, with it, the parent folder that the
    // other rows use.
    QDir().mkpath(dir + QStringLiteral("/d"));
    // For a typed "/d/t1.csv" the joined path contains a double slash. The expected path below is
    // joined the same way, so the dialog has to hand the path back without tidying it.
    dialogs.acceptNext({dir + QLatin1Char('/') + typed}, selected);
    FileDialogEx dialog(nullptr, QStringLiteral("save"), dir, filters);
    QCOMPARE(dialog.getSaveFileName(), dir + QLatin1Char('/') + name);
    QCOMPARE(dialog.savedNameFilter(), chosen);
    // None of the names exists on disk, so the question about overwriting must not appear.
    QVERIFY(prompter.prompts().isEmpty());
}

// A caller writing one of several formats learns which one, and a name under
// "Any file (*)" that names none of them is still written (in the first).
void TestCoreWidgets::saveNameInFormats_data()
{
    // The expected format number is the position in this list: 0 for the list file, 1 for raw
    // data. The catch-all entry is not a format that can be written.
    const QString filters = QStringLiteral("CAN List File (*.canlist);;CAN raw data (*.cdat);;Any file (*)");
    const QString list = QStringLiteral("CAN List File (*.canlist)");
    const QString raw = QStringLiteral("CAN raw data (*.cdat)");
    const QString any = QStringLiteral("Any file (*)");
    QTest::addColumn<QString>("filters");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("list") << filters << "a" << list << "a.canlist" << 0;
    QTest::newRow("raw") << filters << "a" << raw << "a.cdat" << 1;
    QTest::newRow("capitals") << filters << "ZH2.CANLIST" << list << "ZH2.CANLIST" << 0;
    QTest::newRow("capitals of the other") << filters << "ZH2.CDAT" << list << "ZH2.CDAT" << 1;
    QTest::newRow("any file, no extension") << filters << "a" << any << "a.canlist" << 0;
    // ".txt" belongs to none of the formats, so the first format's extension is appended and its
    // number, 0, is reported.
    QTest::newRow("any file, other extension") << filters << "a.txt" << any << "a.txt.canlist" << 0;
    QTest::newRow("any file, raw") << filters << "a.cdat" << any << "a.cdat" << 1;
    QTest::newRow("one format") << "LIN UDS List File (*.lul);;Any file (*)" << "req" << "Any file (*)"
                                << "req.lul" << 0;
    // With no real format on offer there is no extension to add; the name stays as typed and the
    // number is still 0.
    QTest::newRow("no format") << "Any file (*)" << "x" << "Any file (*)" << "x" << 0;
}

void TestCoreWidgets::saveNameInFormats()
{
    QFETCH(QString, filters);
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    QFETCH(QString, name);
    QFETCH(int, format);
    ScriptedFileDialog dialogs;
    ScriptedPrompter prompter;
    const QString dir = TestEnv::root() + QStringLiteral("/formats");
    QDir().mkpath(dir);
    dialogs.acceptNext({dir + QLatin1Char('/') + typed}, selected);
    // -2 is neither a format number nor the -1 of a cancel, so a call that failed to write the
    // result would be noticed.
    int got = -2;
    QCOMPARE(FileDialogEx(nullptr, QStringLiteral("save"), dir, filters).getSaveFileNameAs(&got),
             dir + QLatin1Char('/') + name);
    QCOMPARE(got, format);
    // A cancelled dialog names no format.
    QVERIFY(FileDialogEx(nullptr, QStringLiteral("save"), dir, filters).getSaveFileNameAs(&got).isEmpty());
    // The only queued answer was used up by the first dialog, so the second one is cancelled and
    // has to overwrite the earlier number.
    QCOMPARE(got, -1);
    QVERIFY(prompter.prompts().isEmpty());
}

// Saving over an existing file asks first, for the name that is written:
// No shows the dialog again, Yes replaces.
void TestCoreWidgets::existingNameIsAsked()
{
    const QString filters = QStringLiteral("Comma separated value(*.csv);;Text (*.txt)");
    const QString dir = TestEnv::root() + QStringLiteral("/existing");
    QDir().mkpath(dir);
    QFile existing(dir + QStringLiteral("/t1.csv"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    // The file only has to exist, and it may stay empty. Closing it also makes sure no handle is
    // open while the dialogs check the path.
    existing.close();
    ScriptedFileDialog dialogs;
    ScriptedPrompter prompter;

    // "t1" under CSV names the existing t1.csv: asked; No, then another name.
    prompter.enqueue(QMessageBox::No);
    dialogs.acceptNext({dir + QStringLiteral("/t1")}, QStringLiteral("Comma separated value(*.csv)"));
    // This second answer is consumed when No brings the dialog back. t2.csv does not exist, so it
    // is accepted without another question, which gives one prompt but two requests.
    dialogs.acceptNext({dir + QStringLiteral("/t2")}, QStringLiteral("Comma separated value(*.csv)"));
    QCOMPARE(FileDialogEx(nullptr, "save", dir, filters).getSaveFileName(), dir + QStringLiteral("/t2.csv"));
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().first().kind, Prompter::Kind::Question);
    // The question names the path after the extension was added and in the platform's own
    // separators, not the bare "t1" that was typed.
    QVERIFY(prompter.texts().first().contains(QDir::toNativeSeparators(dir + QStringLiteral("/t1.csv"))));
    QCOMPARE(dialogs.requests().size(), 2);
    // The platform dialog does not ask for the typed name as well.
    QVERIFY(FileDialogEx(nullptr, "save", dir, filters).getSaveFileName().isEmpty());
    // The question is asked by FileDialogEx itself, so the platform dialog has to be told not to
    // ask, or the user would be asked twice.
    QVERIFY(dialogs.requests().last().options.testFlag(QFileDialog::DontConfirmOverwrite));

    // Yes replaces; No with nothing more to answer is a cancel.
    prompter.clear();
    // The prompts recorded so far are gone, so the count of 2 at the end covers just this Yes and
    // the No that follows.
    prompter.enqueue(QMessageBox::Yes);
    dialogs.acceptNext({dir + QStringLiteral("/t1.csv")});
    QCOMPARE(FileDialogEx(nullptr, "save", dir, filters).getSaveFileName(), dir + QStringLiteral("/t1.csv"));
    // Answering Yes only returned the name; the file is still there, so the same name raises the
    // question again.
    prompter.enqueue(QMessageBox::No);
    dialogs.acceptNext({dir + QStringLiteral("/t1.csv")});
    // After No the dialog comes back, finds no queued answer and is cancelled, which ends the call
    // with an empty name.
    QCOMPARE(FileDialogEx(nullptr, "save", dir, filters).getSaveFileName(), QString());
    QCOMPARE(prompter.prompts().size(), 2);
}

void TestCoreWidgets::dialogWindowFlags()
{
    FileDialogEx dialog(nullptr, QStringLiteral("保存"), QString(), QStringLiteral("Text (*.txt)"));
    // Qt adds the title and system-menu hints that a close button implies;
    // no other button is offered.
    const Qt::WindowFlags flags = dialog.windowFlags();
    // The type mask separates the window type from the hint bits, so the comparison is not
    // disturbed by hints that Qt adds.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint)));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("保存"));
}

void TestCoreWidgets::startFolder()
{
    // A caller that names no folder (nothing, ".", the program's folder)
    // starts in the home folder, then in the folder last chosen; a bare
    // save name goes into that folder; a folder of the caller's own stays.
    initConfigDir();
    ScriptedFileDialog dialogs;
    const QString home = QDir::homePath();
    const QString app = QCoreApplication::applicationDirPath();
    QCOMPARE(FileDialogEx::startDirectory(QString()), home);
    QCOMPARE(FileDialogEx::startDirectory(app), home);
    // Nothing is queued, so this dialog is cancelled; it is opened only to record where it would
    // have started.
    FileDialogEx(nullptr, "first", QString(), QString()).getOpenFileName();
    QCOMPARE(dialogs.requests().last().startDirectory, home);
    // A request keeps the folder as the caller gave it apart from the folder the dialog starts in,
    // so the empty argument is still visible here.
    QCOMPARE(dialogs.requests().last().directory, QString());

    const QString chosen = TestEnv::root() + QStringLiteral("/traces");
    QVERIFY(QDir().mkpath(chosen));
    // a.asc is never created. What gets remembered is the folder part of the accepted path.
    dialogs.acceptNext({chosen + QStringLiteral("/a.asc")});
    FileDialogEx(nullptr, "open", QStringLiteral("./"), QString()).getOpenFileName();
    QCOMPARE(FileDialogEx::lastFolder(), chosen);
    // The folder is written to the settings as well, under this key.
    QCOMPARE(openSettings()->value(QStringLiteral("Ferrolyzer/LastFileDialogFolder")).toString(), chosen);
    for (const QString &d : {QString(), QStringLiteral("."), QStringLiteral("./"), app})
        QCOMPARE(FileDialogEx::startDirectory(d), chosen);
    QCOMPARE(FileDialogEx::startDirectory(QStringLiteral("run.csv")), chosen + QStringLiteral("/run.csv"));
    // This path is not created by the test, yet it comes back as given: a folder named by the
    // caller wins over the remembered one.
    QCOMPARE(FileDialogEx::startDirectory(home + QStringLiteral("/x")), home + QStringLiteral("/x"));
    FileDialogEx(nullptr, "save", QString(), QString()).getSaveFileName();
    QCOMPARE(dialogs.requests().last().startDirectory, chosen);
    // A folder chosen as such is remembered itself.
    dialogs.acceptNext({home});
    FileDialogEx(nullptr, "folder", QString(), QString()).getExistingDirectory();
    // For a file the containing folder is remembered, but here it is the chosen folder itself and
    // not its parent. This also leaves home as the last folder for the tests that follow.
    QCOMPARE(FileDialogEx::lastFolder(), home);
}

// Runs each kind of dialog once or more with scripted answers, then checks the recorded requests
// by position: 0 is the single open, 1 the multiple open, 2 to 4 the saves and 5 the folder.
void TestCoreWidgets::operationsThroughHook()
{
    const QString filters = QStringLiteral("Comma separated value(*.csv);;Text (*.txt);;All Files (*.*)");
    const QString dir = TestEnv::root();
    ScriptedFileDialog dialogs;

    dialogs.acceptNext({dir + "/a.dbc"});
    QCOMPARE(FileDialogEx(nullptr, "open", dir, "DBC (*.dbc)").getOpenFileName(), dir + "/a.dbc");

    dialogs.acceptNext({dir + "/a.dbc", dir + "/b.dbc"});
    QCOMPARE(FileDialogEx(nullptr, "open many", dir, "DBC (*.dbc)").getOpenFileNames(),
             QStringList({dir + "/a.dbc", dir + "/b.dbc"}));

    // No ScriptedPrompter is set up in this test, so it counts on trace.txt, trace.csv and trace
    // not existing in the test root; an existing name would raise the question about overwriting.
    dialogs.acceptNext({dir + "/trace"}, QStringLiteral("Text (*.txt)"));
    QCOMPARE(FileDialogEx(nullptr, "save", dir, filters).getSaveFileName(), dir + "/trace.txt");
    // The dialog's current entry (the first) when the answer names none.
    dialogs.acceptNext({dir + "/trace"});
    QCOMPARE(FileDialogEx(nullptr, "save", dir, filters).getSaveFileName(), dir + "/trace.csv");
    dialogs.acceptNext({dir + "/trace"}, QStringLiteral("All Files (*.*)"));
    QCOMPARE(FileDialogEx(nullptr, "save", dir, filters).getSaveFileName(), dir + "/trace");

    dialogs.acceptNext({dir});
    QCOMPARE(FileDialogEx(nullptr, "folder", QString(), QString()).getExistingDirectory(), dir);

    // A reference to the helper's own list, so `dialogs` has to outlive its use.
    const QList<ScriptedFileDialog::Request> &r = dialogs.requests();
    QCOMPARE(r.size(), 6);
    QCOMPARE(r[0].operation, FileDialogEx::Operation::OpenFileName);
    QCOMPARE(r[0].caption, QStringLiteral("open"));
    QCOMPARE(r[0].directory, dir);
    QCOMPARE(r[0].filter, QStringLiteral("DBC (*.dbc)"));
    QCOMPARE(r[0].acceptMode, QFileDialog::AcceptOpen);
    // AnyFile does not make the dialog insist on an existing file, whereas the multiple open below
    // uses ExistingFiles.
    QCOMPARE(r[0].fileMode, QFileDialog::AnyFile);
    QCOMPARE(r[1].operation, FileDialogEx::Operation::OpenFileNames);
    QCOMPARE(r[1].acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(r[1].fileMode, QFileDialog::ExistingFiles);
    QCOMPARE(r[2].operation, FileDialogEx::Operation::SaveFileName);
    QCOMPARE(r[2].acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(r[2].filter, filters);
    QCOMPARE(r[5].operation, FileDialogEx::Operation::ExistingDirectory);
    QCOMPARE(r[5].directory, QString());
    // Directories only: directory mode with only directories shown.
    QVERIFY(r[5].fileMode == QFileDialog::Directory || int(r[5].fileMode) == 4);
    QVERIFY(r[5].options.testFlag(QFileDialog::ShowDirsOnly));
    for (const ScriptedFileDialog::Request &q : r) {
        QVERIFY(q.windowFlags & Qt::WindowCloseButtonHint);
        QVERIFY(q.modal);
    }
}

void TestCoreWidgets::cancelGivesEmpty()
{
    ScriptedFileDialog dialogs; // answers "cancel" when nothing is queued
    const QString filter = QStringLiteral("Comma separated value(*.csv)");
    QCOMPARE(FileDialogEx(nullptr, "a", QString(), filter).getOpenFileName(), QString());
    QCOMPARE(FileDialogEx(nullptr, "b", QString(), filter).getOpenFileNames(), QStringList());
    QCOMPARE(FileDialogEx(nullptr, "c", QString(), filter).getSaveFileName(), QString());
    QCOMPARE(FileDialogEx(nullptr, "d", QString(), QString()).getExistingDirectory(), QString());
    // Accepted without a name: no extension on nothing.
    dialogs.acceptNext({});
    QCOMPARE(FileDialogEx(nullptr, "e", QString(), filter).getSaveFileName(), QString());
    // One request per call: accepting an empty name ends the dialog and does not show it again.
    QCOMPARE(dialogs.requests().size(), 5);
}

void TestCoreWidgets::threadSpyWaitCountsEarlierSignals()
{
    // A worker emits and ends before the test begins to wait: the wait
    // still sees that signal (a plain QSignalSpy::wait would time out).
    QObject source;
    // The spy has to be connected before the worker starts, or the signal could be emitted with
    // nobody listening.
    ThreadSignalSpy spy(&source, &QObject::objectNameChanged);
    // setObjectName emits in the thread that calls it, so the signal comes from the worker
    // although `source` was created in the test's thread. It emits only when the name changes,
    // which is why each name below is different.
    QThread *worker = QThread::create([&] { source.setObjectName(QStringLiteral("one")); });
    worker->start();
    // The worker must have finished before it is deleted, and this also guarantees that the lambda
    // no longer uses `source` by reference.
    QVERIFY(worker->wait(5000));
    delete worker;
    QVERIFY(spy.wait(0));
    QCOMPARE(spy.count(), 1);
    // That signal is accounted for: the next wait needs a new one.
    QVERIFY(!spy.wait(20));
    worker = QThread::create([&] {
        source.setObjectName(QStringLiteral("two"));
        source.setObjectName(QStringLiteral("three"));
    });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    // The target is the total number recorded, so 3 covers "one", "two" and "three" and not three
    // new signals.
    QVERIFY(spy.waitForCount(3, 0));
    // waitForCount did not use up the two new signals, so this wait still succeeds. It then
    // accounts for both at once, which is why the next one fails.
    QVERIFY(spy.wait(0));
    QVERIFY(!spy.wait(0));
    // A take counts the taken one out: what stays is still seen.
    QCOMPARE(spy.takeFirst().value(0).toString(), QStringLiteral("one"));
    // Taking one out lowers the count from 3 to 2, but both that remain were already waited for,
    // so there is nothing new to report.
    QVERIFY(!spy.wait(0));
    spy.clear();
    // After the clear a single new signal must be enough, so the mark of what was already seen has
    // to go back to zero along with the list.
    source.setObjectName(QStringLiteral("four"));
    QVERIFY(spy.wait(0));
    QCOMPARE(spy.last().value(0).toString(), QStringLiteral("four"));
}

void TestCoreWidgets::prompterHook()
{
    {
        // The constructor's button is the answer whenever the queue is empty; queued answers are
        // used first.
        ScriptedPrompter prompter(QMessageBox::No);
        prompter.enqueue(QMessageBox::Yes);
        QCOMPARE(Prompter::question(nullptr, "t1", "q?"), QMessageBox::Yes);
        // The queue is empty by now, so the answer is the helper's No and not the default button
        // Yes that the caller passed.
        QCOMPARE(Prompter::question(nullptr, "t2", "q2?", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
                 QMessageBox::No);
        // The answer is not matched against the buttons on offer: the record shows that this
        // warning has only Ok, and yet No comes back.
        QCOMPARE(Prompter::warning(nullptr, "t3", "w"), QMessageBox::No);
        Prompter::information(nullptr, "t4", "i");
        Prompter::critical(nullptr, "t5", "c", QMessageBox::Retry | QMessageBox::Cancel);

        // A reference and not a copy, so the prompts made further down appear in `p` as well.
        const QList<Prompter::Prompt> &p = prompter.prompts();
        QCOMPARE(p.size(), 5);
        QCOMPARE(p[0].kind, Prompter::Kind::Question);
        QCOMPARE(p[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
        QCOMPARE(p[1].defaultButton, QMessageBox::Yes);
        QCOMPARE(p[2].kind, Prompter::Kind::Warning);
        QCOMPARE(p[2].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(p[3].kind, Prompter::Kind::Information);
        QCOMPARE(p[4].kind, Prompter::Kind::Critical);
        QCOMPARE(p[4].buttons, QMessageBox::StandardButtons(QMessageBox::Retry | QMessageBox::Cancel));
        QCOMPARE(prompter.texts(), QStringList({"q?", "q2?", "w", "i", "c"}));

        // Nested helpers restore the outer one.
        {
            ScriptedPrompter inner(QMessageBox::Abort);
            QCOMPARE(Prompter::warning(nullptr, "in", "in"), QMessageBox::Abort);
        }
        QCOMPARE(Prompter::warning(nullptr, "out", "out"), QMessageBox::No);
        // Five prompts plus "out" make 6; the one answered by the inner helper was recorded there
        // and not here.
        QCOMPARE(p.size(), 6);

        // Buttons with their own texts: the hook sees the standard buttons
        // behind the texts and answers with one of them.
        prompter.enqueue(QMessageBox::Ignore);
        QCOMPARE(Prompter::withTexts(Prompter::Kind::Warning, nullptr, "t", "x",
                                     {{QMessageBox::Yes, "go"}, {QMessageBox::Ignore, "never"}}),
                 QMessageBox::Ignore);
        QCOMPARE(p.last().buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::Ignore));
        QCOMPARE(p.last().buttonTexts.value(QMessageBox::Ignore), QStringLiteral("never"));
    }
    // The outer helper ended with the block above, and its destructor must have removed the hook,
    // or later dialogs would still be answered by it.
    QVERIFY(!Prompter::hasHook());
}

// A column fitted to its items shows each of them unelided, in the
// program's font at several sizes: the texts are laid out at their exact
// advance, fractions of a pixel included.
void TestCoreWidgets::itemColumnsHoldTheirTexts()
{
    const QStringList texts{QStringLiteral("Download LIN application"), QStringLiteral("Programming session"),
                            QStringLiteral("Key library: libpodlink_seedkey.so"), QStringLiteral("Check dependencies"),
                            QStringLiteral("ReadDataByIdentifier"), QStringLiteral("Image File:lin_app.hex")};
    for (int points = 9; points <= 14; ++points) {
        QTableWidget table(texts.size(), 2);
        table.setFont(QFont(QStringLiteral("DejaVu LGC Sans"), points));
        for (int r = 0; r < texts.size(); ++r)
            table.setItem(r, 0, new QTableWidgetItem(texts.at(r)));
        // The second column takes up the spare width, so the first keeps the width it was fitted
        // to and is not stretched into passing.
        table.horizontalHeader()->setStretchLastSection(true);
        FitContents::fitColumnToItems(&table, 0);
        table.resize(900, 300);
        table.show();
        // The cell rectangles are read once the window is shown and its layout has been done.
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // What the delegate leaves the text: the cell less the text margins.
        const int margins = 2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1);
        // Fractional metrics matter here: an advance of 150.4 does not fit into 150 pixels, while
        // whole-number metrics could round it to 150 and hide the missing part.
        const QFontMetricsF fm(table.font());
        for (int r = 0; r < texts.size(); ++r) {
            // visualRect gives the whole cell, so the margins have to come off before it is
            // compared with the bare text.
            const int room = table.visualRect(table.model()->index(r, 0)).width() - margins;
            QVERIFY2(fm.horizontalAdvance(texts.at(r)) <= room,
                     qPrintable(QStringLiteral("%1 at %2 pt").arg(texts.at(r)).arg(points)));
        }
    }
}

// A tree's first column fitted to its items holds each row whole with its
// indentation, check box and icon: what the view itself says it needs.
void TestCoreWidgets::treeItemsWithChecksAndIconsFit()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkGreen);
    for (int points = 9; points <= 14; ++points) {
        QTreeWidget tree;
        tree.setFont(QFont(QStringLiteral("DejaVu LGC Sans"), points));
        tree.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
        tree.header()->setStretchLastSection(true);
        // Called while the tree is still empty, unlike in the table test, so the fit has to follow
        // rows that are added and expanded later.
        FitContents::fitColumnToItems(&tree, 0);
        auto *top = new QTreeWidgetItem(&tree, {QStringLiteral("EngineData")});
        top->setIcon(0, QIcon(pixmap));
        for (const char *name : {"EngineSpeed", "ThrottlePos", "EngineCounter"}) {
            auto *row = new QTreeWidgetItem(top, {QString::fromLatin1(name)});
            row->setCheckState(0, Qt::Checked);
            row->setIcon(0, QIcon(pixmap));
        }
        // Child rows count towards the column's width only while they are visible, and they are
        // the ones with both indentation and a check box.
        top->setExpanded(true);
        tree.resize(900, 300);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // QTreeView declares sizeHintForColumn as protected, while the base class has it public,
        // so the call goes through a base reference.
        const QAbstractItemView &view = tree;
        // The width may be adjusted only once events are processed, so the check is repeated until
        // it holds or times out.
        QTRY_VERIFY2(tree.header()->sectionSize(0) >= view.sizeHintForColumn(0),
                     qPrintable(QStringLiteral("%1 px for %2 px at %3 pt")
                                    .arg(tree.header()->sectionSize(0))
                                    .arg(view.sizeHintForColumn(0))
                                    .arg(points)));
    }
}

void TestCoreWidgets::twoLineTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("lines");
    QTest::newRow("blank") << "Checksum Mode" << "Checksum\nMode";
    // The title has 23 characters and blanks at positions 7, 12, 15 and 17. The middle is about
    // 11.5, so the break replaces the blank at 12.
    QTest::newRow("blank nearest the middle") << "Message Name of a frame" << "Message Name\nof a frame";
    QTest::newRow("blank before a bracket") << "Interval (ms)" << "Interval\n(ms)";
    QTest::newRow("bracket after a word") << "ID(Hex)" << "ID\n(Hex)";
    // The blank is at 3 and the bracket at 9 in 14 characters. The bracket is nearer to 7, so the
    // break goes before it, and the blank stays inside the first line.
    QTest::newRow("bracket nearer the middle") << "Raw Value(Hex)" << "Raw Value\n(Hex)";
    QTest::newRow("one word") << "Publisher" << "Publisher";
    // Breaking before this bracket would leave an empty first line, so the title stays whole. The
    // next row is the same case at the other end, and its blank is kept.
    QTest::newRow("bracket first") << "(Hex)" << "(Hex)";
    QTest::newRow("blank at an end") << "Delay " << "Delay ";
    QTest::newRow("two lines already") << "Frame\ncount" << "Frame\ncount";
    // The underscore is dropped at the break, just as a blank is. The next row shows that an
    // underscore does not always cause a break.
    QTest::newRow("underscore") << QString::fromUtf8("CAN2_数据") << QString::fromUtf8("CAN2\n数据");
    QTest::newRow("field name") << "FRM_TYPE" << "FRM_TYPE";
    QTest::newRow("no blank") << QString::fromUtf8("校验模式") << QString::fromUtf8("校验模式");
    QTest::newRow("empty") << QString() << QString();
}

// A title broken onto two lines at its middle, never with an empty line or
// a line starting or ending with a blank.
void TestCoreWidgets::twoLineTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, lines);
    QCOMPARE(FitContents::twoLineTitle(title), lines);
    // The list version must give the same result for each entry. The extra parentheses keep the
    // macro from reading the comma inside the braces as a separator between its arguments.
    QCOMPARE(FitContents::twoLineTitles({title, title}), (QStringList{lines, lines}));
}

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file; its
// meta-object code has to be compiled together with it.
FERRO_TEST_MAIN(TestCoreWidgets)
#include "tst_core_widgets.moc"
