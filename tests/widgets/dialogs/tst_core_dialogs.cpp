// The trace-cell delegate and the small shared dialogs: start address, hex
// data editor and offline key.

#include "colortextdelegate.h"
#include "devstate.h"
#include "dialoggetstartaddr.h"
#include "dialoghexdataedit.h"
#include "dialogwritereadofflinedata.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QStyle>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QtTest>

namespace {

// Pixels are compared with these for equality, so the colours must differ from each other and from
// the white background.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 160, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

// Both boldAdvance() and paintCell() start from this font; expected widths match painted ones only
// while they share it.
QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    // Exact pen colours on every text pixel.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Advance of `text` in the bold font the data cells use.
int boldAdvance(const QString &text)
{
    // Only the weight differs from the painter's font. The result is an advance, so a trailing
    // blank in the text counts towards the width.
    QFont font = testFont();
    font.setWeight(QFont::Bold);
    return QFontMetrics(font).horizontalAdvance(text);
}

// The default grey level 0 stands for black. Colours go by token index within the data cell, not
// by cell.
ColorTextRow makeRow(const QStringList &cells, const QVector<QColor> &colors, quint32 grey = 0)
{
    ColorTextRow row;
    row.greyLevel = grey;
    row.byteColors = colors;
    row.cellTexts = cells;
    return row;
}

// Paints cell (row, column) of a `width` x 20 cell into a white image.
QImage paintCell(const ColorTextDelegate &delegate, int row, int column, int width)
{
    // Stays empty and serves only to supply valid indexes up to row 199 and column 9. The painted
    // text comes from the rows given to the delegate, so sharing one model between calls carries
    // nothing over.
    static QStandardItemModel model(200, 10);
    QImage image(width, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(testFont());
    QStyleOptionViewItem option;
    // The cell starts at x = 0, so an x position in the image is also the offset within the cell
    // and can be compared with text advances directly.
    option.rect = QRect(0, 0, width, 20);
    delegate.paint(&painter, option, model.index(row, column));
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
}

// Leftmost and rightmost x of pixels in `color`; (-1, -1) when none.
QPair<int, int> colorSpan(const QImage &image, const QColor &color)
{
    // Scans column by column from the left, so the first hit sets the left edge and each later
    // column with a hit moves the right edge. The match is exact, which works only because the
    // font is drawn without smoothing.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == color) {
                if (first < 0)
                    first = x;
                last = x;
                // Leaves only the inner loop; one matching pixel settles the column.
                break;
            }
    return {first, last};
}

bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return false;
    return true;
}

// Two upper-case digits per token, such as 0A for 10. Values start again at 00 after 256 tokens.
QStringList hexTokens(int count)
{
    QStringList tokens;
    for (int i = 0; i < count; ++i)
        tokens << QStringLiteral("%1").arg(i & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return tokens;
}

// Widgets are looked up by object name, so renaming one in the dialog makes the lookup return
// null.
QTableWidget *tableOf(QDialog &dialog)
{
    return dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
}

QComboBox *comboOf(QDialog &dialog, const char *name)
{
    return dialog.findChild<QComboBox *>(QLatin1String(name));
}

// click() runs the connected slots before it returns, so callers can read the result straight
// away. A failing QVERIFY here leaves only this helper; the calling test goes on.
void press(QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(box);
    box->button(which)->click();
}

// Column 0 is bit7, so the string reads like a binary number: 0xA5 gives 10100101.
QString rowBits(QTableWidget *table, int row)
{
    QString bits;
    for (int c = 0; c < 8; ++c)
        bits += table->item(row, c)->text();
    return bits;
}

QStringList comboItems(QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// Qt Test calls a slot's _data partner first and then runs the slot once per row. The pairing goes
// by name, so the two must be renamed together.
class TestCoreDialogs : public QObject
{
    Q_OBJECT

private slots:
    // coloured trace-cell delegate
    void delegateDrawsWholeTokensOnly_data();
    void delegateDrawsWholeTokensOnly();
    void delegateTokenCaps_data();
    void delegateTokenCaps();
    void delegateEmptyTokenAdvancesBySpace();
    void delegatePlainCells_data();
    void delegatePlainCells();
    void delegatePaintsFromSnapshot();

    // start-address dialog
    void startAddrTyping_data();
    void startAddrTyping();
    void startAddrEmptyRefused();
    void startAddrCancelKeepsZero();

    // hex data editor
    void hexEditorLengths_data();
    void hexEditorLengths();
    void hexEditorBitToggle();
    void hexEditorShrinkAndGrowRestoresOpeningBytes();
    void hexEditorAcceptReturnsBytes_data();
    void hexEditorAcceptReturnsBytes();
    void hexEditorCancel();
    void hexEditorResize();

    // offline key dialog
    void offlineKeyLists_data();
    void offlineKeyLists();
    void offlineKeyChoices();
};

// ---------------------------------------------------------------- delegate

void TestCoreDialogs::delegateDrawsWholeTokensOnly_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("third");
    QTest::addColumn<bool>("second");
    // The first two tokens count with the blank that follows them, while the last needs only its
    // own width. "AA BB CC" therefore fits at exactly this sum plus the advance of "CC", and one
    // pixel less drops the whole third token.
    const int two = boldAdvance("AA ") + boldAdvance("BB ");
    QTest::newRow("all three fit") << two + boldAdvance("CC") << true << true;
    QTest::newRow("third one pixel short") << two + boldAdvance("CC") - 1 << false << true;
    QTest::newRow("only the first") << boldAdvance("AA ") + boldAdvance("BB") - 1 << false << false;
}

// Finds out which tokens were painted from colours alone: only the third is blue, and the reach of
// red tells whether the second was drawn.
void TestCoreDialogs::delegateDrawsWholeTokensOnly()
{
    QFETCH(int, width);
    QFETCH(bool, third);
    QFETCH(bool, second);
    ColorTextDelegate delegate(ColorTextDelegate::KindCAN);
    delegate.setHeaderList({QStringLiteral("帧ID(Hex)"), QStringLiteral("数据(Hex)")});
    // Red, red, then blue: two colour runs.
    delegate.setShowMsgList({makeRow({QStringLiteral("123"), QStringLiteral("AA BB CC")}, {kRed, kRed, kBlue})});
    const QImage image = paintCell(delegate, 0, 1, width);

    const auto red = colorSpan(image, kRed);
    const auto blue = colorSpan(image, kBlue);
    QVERIFY(red.first >= 0);
    // Both sides are booleans, so this fails when the third token is drawn without room as well as
    // when it is left out despite having room.
    QCOMPARE(blue.first >= 0, third);
    // The second red token starts after the first and its blank.
    QCOMPARE(red.second >= boldAdvance("AA "), second);
    // Nothing is drawn past the cell.
    QVERIFY(red.second < width && blue.second < width);
    // Without blue pixels the span is (-1, -1), so the position is checked only when the token is
    // expected.
    if (third)
        QVERIFY(blue.first >= boldAdvance("AA BB "));
}

void TestCoreDialogs::delegateTokenCaps_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("tokens");
    QTest::addColumn<int>("lastDrawn"); // index of the last token drawn
    // The first row fills the limit exactly and shows that token 63 is still drawn. The next two
    // go over it, so the token just after the limit must be absent.
    QTest::newRow("CAN 64 of 64") << int(ColorTextDelegate::KindCAN) << 64 << 63;
    QTest::newRow("NCAN 64 of 70") << int(ColorTextDelegate::KindNCAN) << 70 << 63;
    QTest::newRow("LIN 8 of 12") << int(ColorTextDelegate::KindLIN) << 12 << 7;
    QTest::newRow("unknown kind draws nothing") << 4 << 8 << -1;
}

// Marks the last token allowed and its successor in their own colours, so finding green without
// blue places the cut between those two tokens.
void TestCoreDialogs::delegateTokenCaps()
{
    QFETCH(int, kind);
    QFETCH(int, tokens);
    QFETCH(int, lastDrawn);
    ColorTextDelegate delegate(quint8(kind), nullptr);
    delegate.setHeaderList({QStringLiteral("数据(Hex)")});
    // Every token black except the last drawn one (green) and the one
    // after it (blue).
    QVector<QColor> colors(tokens, kBlack);
    // The unknown kind has -1 here, which is no valid index into the colours.
    if (lastDrawn >= 0)
        colors[lastDrawn] = kGreen;
    // With 64 of 64 the successor would be index 64, one past the end, so no token is blue.
    if (lastDrawn + 1 < tokens)
        colors[lastDrawn + 1] = kBlue;
    delegate.setShowMsgList({makeRow({hexTokens(tokens).join(' ')}, colors)});
    // Wide enough to leave about 57 pixels for each of 70 tokens, so the limit on tokens decides
    // what is drawn and not the cell width.
    const QImage image = paintCell(delegate, 0, 0, 4000);
    if (lastDrawn < 0) {
        QVERIFY(isBlank(image));
        return;
    }
    QVERIFY(colorSpan(image, kGreen).first >= 0);
    QCOMPARE(colorSpan(image, kBlue).first, -1);
}

// Two blanks in a row enclose an empty token. It uses up a colour, so BB takes index 2 in the
// second row but index 1 in the first; both are blue, which lets the two positions be compared.
void TestCoreDialogs::delegateEmptyTokenAdvancesBySpace()
{
    ColorTextDelegate delegate(ColorTextDelegate::KindLIN);
    delegate.setHeaderList({QStringLiteral("数据(Hex)")});
    delegate.setShowMsgList({makeRow({QStringLiteral("AA BB")}, {kRed, kBlue, kBlue}),
                             makeRow({QStringLiteral("AA  BB")}, {kRed, kGreen, kBlue})});
    const int single = colorSpan(paintCell(delegate, 0, 0, 300), kBlue).first;
    const int doubled = colorSpan(paintCell(delegate, 1, 0, 300), kBlue).first;
    QVERIFY(single > 0);
    // The empty token has no text of its own and adds exactly one blank to the position.
    QCOMPARE(doubled - single, boldAdvance(" "));
}

void TestCoreDialogs::delegatePlainCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<quint32>("grey");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("grey 200") << 0 << 0 << quint32(200) << true;
    QTest::newRow("grey 0 is black") << 1 << 0 << quint32(0) << true;
    // The delegate gets two titles but three cells per row. Column 2 has no title and is still
    // drawn; column 3 has no cell and stays white.
    QTest::newRow("beyond headers, within cells") << 0 << 2 << quint32(200) << true;
    QTest::newRow("beyond the cells") << 0 << 3 << quint32(200) << false;
    // Only rows 0 and 1 are handed over, while the model has 200, so the view can ask for a row
    // the delegate doesn't hold.
    QTest::newRow("row not filled yet") << 5 << 0 << quint32(0) << false;
}

// Covers cells outside the data column, which are painted in the row's grey level instead of the
// token colours.
void TestCoreDialogs::delegatePlainCells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(quint32, grey);
    QFETCH(bool, drawn);
    ColorTextDelegate delegate(ColorTextDelegate::KindNCAN);
    delegate.setHeaderList({QStringLiteral("序号"), QStringLiteral("数据(Hex)")});
    const QStringList cells = {QStringLiteral("12"), QStringLiteral("AA"), QStringLiteral("extra")};
    delegate.setShowMsgList({makeRow(cells, {kRed}, 200), makeRow(cells, {kRed}, 0)});
    const QImage image = paintCell(delegate, row, column, 200);
    if (!drawn) {
        QVERIFY(isBlank(image));
        return;
    }
    // The level is used for red, green and blue alike: 200 gives (200, 200, 200), and 0 gives
    // black.
    QVERIFY(colorSpan(image, QColor(int(grey), int(grey), int(grey))).first >= 0);
    QCOMPARE(colorSpan(image, kRed).first, -1); // not painted as a data cell
}

// Relies on Qt's implicit sharing: the list is handed over without copying the rows, and the first
// write on either side separates the two.
void TestCoreDialogs::delegatePaintsFromSnapshot()
{
    ColorTextDelegate delegate(ColorTextDelegate::KindCAN);
    delegate.setHeaderList({QStringLiteral("数据(Hex)")});
    ColorTextRows workerRows = {makeRow({QStringLiteral("AA")}, {kRed})};
    delegate.setShowMsgList(workerRows);
    // Checked before any change to workerRows, since the writes below end the sharing.
    QVERIFY(delegate.showMsgList().isSharedWith(workerRows));
    // The worker goes on changing its own rows; the delegate still paints
    // what it was handed.
    workerRows[0].byteColors[0] = kBlue;
    workerRows[0].cellTexts[0] = QStringLiteral("BB");
    const QImage image = paintCell(delegate, 0, 0, 100);
    QVERIFY(colorSpan(image, kRed).first >= 0);
    QCOMPARE(colorSpan(image, kBlue).first, -1);
    // Texts must be kept apart as well as colours; both were changed in the caller's copy.
    QCOMPARE(delegate.showMsgList().at(0).cellTexts.at(0), QStringLiteral("AA"));
}

// ----------------------------------------------------------- start address

void TestCoreDialogs::startAddrTyping_data()
{
    // When false, the field keeps what it shows on opening and the typed text is ignored.
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<quint32>("address");
    QTest::newRow("untouched") << false << QString() << QStringLiteral("00000000") << quint32(0);
    QTest::newRow("lower case") << true << QStringLiteral("abcdef01") << QStringLiteral("abcdef01") << 0xABCDEF01u;
    QTest::newRow("upper case") << true << QStringLiteral("ABCDEF01") << QStringLiteral("ABCDEF01") << 0xABCDEF01u;
    QTest::newRow("all ones") << true << QStringLiteral("ffffffff") << QStringLiteral("ffffffff") << 0xFFFFFFFFu;
    QTest::newRow("short entry") << true << QStringLiteral("1A") << QStringLiteral("1A") << 0x1Au;
    // The field takes eight digits, so the 9 is dropped and the address is 0x12345678.
    QTest::newRow("ninth digit refused") << true << QStringLiteral("123456789") << QStringLiteral("12345678")
                                         << 0x12345678u;
    // Refused characters are skipped one at a time and the keys after them still arrive, leaving
    // 123.
    QTest::newRow("blank and G refused") << true << QStringLiteral("1 2G3") << QStringLiteral("123") << 0x123u;
}

// Sends real key events, so the field's own input rules apply; setting the text from code could
// bypass them.
void TestCoreDialogs::startAddrTyping()
{
    QFETCH(bool, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(quint32, address);
    DialogGetStartAddr dialog;
    QCOMPARE(dialog.startAddr, 0u);
    auto *line = dialog.findChild<QLineEdit *>(QStringLiteral("lineEditAddr"));
    QVERIFY(line);
    if (edit) {
        // The field opens with eight zeros, which already fill it, so they have to go before
        // typing.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, typed);
    }
    QCOMPARE(line->text(), shown);
    press(dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The text is read as hexadecimal whatever its length or letter case: 1A gives 0x1A.
    QCOMPARE(dialog.startAddr, address);
}

// An empty field is different from zero: the untouched dialog is accepted with 00000000, but a
// cleared one is not.
void TestCoreDialogs::startAddrEmptyRefused()
{
    // Has to exist before OK is pressed, so that it answers the message and records it.
    ScriptedPrompter prompter;
    DialogGetStartAddr dialog;
    auto *line = dialog.findChild<QLineEdit *>(QStringLiteral("lineEditAddr"));
    QVERIFY(line);
    line->clear();
    press(dialog, QDialogButtonBox::Ok);
    // No address: said so, and the dialog stays open with nothing taken.
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(dialog.result() != int(QDialog::Accepted));
    QCOMPARE(dialog.startAddr, 0u);
}

// The address is taken over only on OK, so typed text doesn't reach startAddr after Cancel.
void TestCoreDialogs::startAddrCancelKeepsZero()
{
    DialogGetStartAddr dialog;
    QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("lineEditAddr")), QStringLiteral("12"));
    press(dialog, QDialogButtonBox::Cancel);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.startAddr, 0u);
}

// ---------------------------------------------------------- hex data editor

void TestCoreDialogs::hexEditorLengths_data()
{
    QTest::addColumn<int>("initLen");
    QTest::addColumn<int>("maxLen");
    // Number of lengths offered in the combo box. The index column is a position in that list and
    // differs from the length above 8.
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("currentIndex");

    // The short list holds 0 to 8, nine entries, so here index and length are equal.
    QTest::newRow("empty") << 0 << 8 << 9 << "0" << 0;
    QTest::newRow("classic CAN full") << 8 << 8 << 9 << "8" << 8;
    QTest::newRow("12 bytes cut to 8") << 12 << 8 << 9 << "8" << 8;
    // The long list goes on after 8 with 12, 16, 20, 24, 32, 48 and 64. That makes 16 entries,
    // with 12 at index 9 and 64 at index 15.
    QTest::newRow("CAN FD 64") << 64 << 64 << 16 << "64" << 15;
    QTest::newRow("CAN FD 12") << 12 << 64 << 16 << "12" << 9;
    QTest::newRow("maximum 128 list") << 3 << 128 << 16 << "3" << 3;
    // Lengths the lists lack are added at the end.
    QTest::newRow("EUCAN 15 of 20") << 15 << 20 << 10 << "15" << 9;
    // The length is cut to the maximum first and then looked up. 20 isn't among the nine short
    // entries, so it becomes the tenth, at index 9.
    QTest::newRow("EUCAN 30 cut to 20") << 30 << 20 << 10 << "20" << 9;
    // A maximum of 96 uses the long list of 16. Neither 10 nor 80 is in it, so each is added at
    // index 16 and keeps its exact length.
    QTest::newRow("NCAN 10 of 96") << 10 << 96 << 17 << "10" << 16;
    QTest::newRow("NCAN 80 of 96") << 80 << 96 << 17 << "80" << 16;
}

// Opens the editor and accepts without editing, which must give back the opening bytes up to the
// maximum length.
void TestCoreDialogs::hexEditorLengths()
{
    QFETCH(int, initLen);
    QFETCH(int, maxLen);
    QFETCH(int, entries);
    QFETCH(QString, current);
    QFETCH(int, currentIndex);
    // The pattern filled in below stays within a byte: the factor is at most 14, and 0x11 * 14 + 1
    // = 0xEF. No byte is 0, so a lost one can't pass for an empty one.
    QVector<unsigned char> bytes(initLen);
    for (int i = 0; i < initLen; ++i)
        bytes[i] = static_cast<unsigned char>(0x11 * (i % 15) + 1);

    DialogHexDataEdit dialog(bytes.constData(), initLen, maxLen, nullptr);
    QComboBox *combo = comboOf(dialog, "comboBoxDLC");
    QCOMPARE(combo->count(), entries);
    QCOMPARE(combo->currentText(), current);
    // The selected text is the length in bytes, and the table has one row per byte.
    const int rows = current.toInt();
    QTableWidget *table = tableOf(dialog);
    QCOMPARE(table->rowCount(), rows);
    // Eight bit columns, bit7 first, and the byte's hex value in column 8.
    QCOMPARE(table->columnCount(), 9);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("bit7"));
    QCOMPARE(table->horizontalHeaderItem(8)->text(), QStringLiteral("Byte"));

    // OK hands back every byte that was opened, in row order.
    press(dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // This is the position in the list and not a byte count: 64 bytes give 15.
    QCOMPARE(dialog.dlcIndex, currentIndex);
    QCOMPARE(dialog.dataStrList.size(), rows);
    for (int i = 0; i < rows; ++i)
        QCOMPARE(dialog.dataStrList.at(i),
                 QStringLiteral("%1").arg(bytes.at(i), 2, 16, QLatin1Char('0')).toUpper());
}

// A click flips one bit and must update three things together: the digit, its colour (red for 1,
// black for 0) and the hex value of the row.
void TestCoreDialogs::hexEditorBitToggle()
{
    const unsigned char bytes[1] = {0xA5};
    DialogHexDataEdit dialog(bytes, 1, 8, nullptr);
    QTableWidget *table = tableOf(dialog);
    QCOMPARE(rowBits(table, 0), QStringLiteral("10100101"));
    QCOMPARE(table->item(0, 0)->foreground().color(), QColor(Qt::red));
    QCOMPARE(table->item(0, 1)->foreground().color(), QColor(Qt::black));
    QCOMPARE(table->item(0, 8)->text(), QStringLiteral("A5"));
    QCOMPARE(table->item(0, 8)->foreground().color(), QColor(Qt::blue));
    // Cells can't be edited by typing, so bits change only through the click handler and always
    // stay 0 or 1.
    QVERIFY(!(table->item(0, 3)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable)));
    QCOMPARE(table->rowHeight(0), 25);

    // Columns run from bit7 down, so column 7 is bit0. Clearing it turns A5 into A4, and a second
    // click brings A5 back.
    QTableWidgetItem *bit0 = table->item(0, 7);
    // Emitting the signal runs the connected slot at once, without a shown window or mouse
    // coordinates.
    emit table->itemClicked(bit0);
    QCOMPARE(bit0->text(), QStringLiteral("0"));
    QCOMPARE(bit0->foreground().color(), QColor(Qt::black));
    QCOMPARE(table->item(0, 8)->text(), QStringLiteral("A4"));
    emit table->itemClicked(bit0);
    QCOMPARE(bit0->text(), QStringLiteral("1"));
    QCOMPARE(bit0->foreground().color(), QColor(Qt::red));
    QCOMPARE(table->item(0, 8)->text(), QStringLiteral("A5"));

    // A Byte cell does not react.
    emit table->itemClicked(table->item(0, 8));
    QCOMPARE(table->item(0, 8)->text(), QStringLiteral("A5"));
    QCOMPARE(rowBits(table, 0), QStringLiteral("10100101"));
}

// Shrinking discards the edits of the removed rows. Growing again fills those rows from the bytes
// given at opening, while rows that were never removed keep their edits.
void TestCoreDialogs::hexEditorShrinkAndGrowRestoresOpeningBytes()
{
    const unsigned char bytes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    DialogHexDataEdit dialog(bytes, 8, 8, nullptr);
    QTableWidget *table = tableOf(dialog);
    QComboBox *combo = comboOf(dialog, "comboBoxDLC");
    emit table->itemClicked(table->item(1, 0)); // row 1: 01 -> 81
    emit table->itemClicked(table->item(5, 0)); // row 5: 05 -> 85
    // Leaves rows 0 and 1, so the edited row 1 survives and the edited row 5 is removed.
    combo->setCurrentText(QStringLiteral("2"));
    QCOMPARE(table->rowCount(), 2);
    combo->setCurrentText(QStringLiteral("8"));
    QCOMPARE(table->rowCount(), 8);
    QCOMPARE(table->item(1, 8)->text(), QStringLiteral("81")); // kept row keeps its click
    QCOMPARE(table->item(5, 8)->text(), QStringLiteral("05")); // returned row shows the opening byte
}

void TestCoreDialogs::hexEditorAcceptReturnsBytes_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("three bytes") << "3" << QStringList{"80", "0A", "FF"};
    // The click has turned the first byte into 80. The fifth row lies beyond the four opening
    // bytes and comes in as 00.
    QTest::newRow("grown beyond the opening bytes") << "5" << QStringList{"80", "0A", "FF", "33", "00"};
    // Zero is a valid length: the dialog is accepted and hands back an empty list.
    QTest::newRow("no bytes") << "0" << QStringList{};
}

// Edits a bit before changing the length, so the result has to combine the click with the new row
// count.
void TestCoreDialogs::hexEditorAcceptReturnsBytes()
{
    QFETCH(QString, length);
    QFETCH(QStringList, expected);
    const unsigned char bytes[4] = {0x00, 0x0A, 0xFF, 0x33};
    DialogHexDataEdit dialog(bytes, 4, 8, nullptr);
    emit tableOf(dialog)->itemClicked(tableOf(dialog)->item(0, 0)); // 00 -> 80
    comboOf(dialog, "comboBoxDLC")->setCurrentText(length);
    press(dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.dataStrList, expected);
    // Comparing index and length works only because the lengths used here are all at most 8.
    QCOMPARE(dialog.dlcIndex, length.toInt());
}

// The bit is flipped first, so this shows that an edit isn't handed out unless OK is pressed.
void TestCoreDialogs::hexEditorCancel()
{
    const unsigned char bytes[2] = {1, 2};
    DialogHexDataEdit dialog(bytes, 2, 8, nullptr);
    emit tableOf(dialog)->itemClicked(tableOf(dialog)->item(0, 0));
    press(dialog, QDialogButtonBox::Cancel);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.dataStrList.isEmpty());
}

void TestCoreDialogs::hexEditorResize()
{
    const unsigned char bytes[] = {0xDD, 0x00, 0xFF, 0x88};
    DialogHexDataEdit dialog(bytes, 4, 8, nullptr);
    QTableWidget *table = tableOf(dialog);
    QHeaderView *header = table->horizontalHeader();
    // A header section needs its title plus the style's margin on both sides, so the margin is
    // asked from the style and not fixed.
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Every title, bit and byte shows whole at any width; the byte column
    // takes the rest of a wide table.
    const auto cut = [&]() -> QString {
        // Returns the first text that doesn't fit its column, or an empty string when all fit. A
        // failing comparison therefore names the cut title or cell.
        for (int c = 0; c < table->columnCount(); ++c) {
            const QString title = table->horizontalHeaderItem(c)->text();
            if (header->sectionSize(c) < QFontMetrics(header->font()).horizontalAdvance(title) + margin)
                return title;
            for (int r = 0; r < table->rowCount(); ++r) {
                const QTableWidgetItem *item = table->item(r, c);
                // Measured in the item's own font, since cells may use another one than the
                // header, with four pixels to spare.
                if (table->columnWidth(c) < QFontMetrics(item->font()).horizontalAdvance(item->text()) + 4)
                    return item->text();
            }
        }
        return QString();
    };
    // The same dialog is resized from narrow to wide. The order matters: the checks after the loop
    // need the 900 pixel width.
    for (int width : {200, 500, 900}) {
        dialog.resize(width, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Column widths may settle only once events have run, so the comparison is repeated until
        // it holds or times out.
        QTRY_COMPARE(cut(), QString());
    }
    // The right edge of the last column meets the edge of the viewport, so the table leaves no
    // empty strip on the right.
    QTRY_COMPARE(header->sectionPosition(8) + header->sectionSize(8), table->viewport()->width());
    QVERIFY(table->columnWidth(8) > table->columnWidth(0));
}

// -------------------------------------------------------- offline key dialog

void TestCoreDialogs::offlineKeyLists_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<quint32>("handle");
    QTest::addColumn<QStringList>("keys");
    // The first entry means no key, so a real key's index starts at 1.
    const QStringList nine = {"无", "LIN1", "LIN2", "LIN3", "LIN4", "DI0", "DI1", "DI2", "DI3"};
    QTest::newRow("KQV0504") << "KQV0504" << 0x50100001u << nine;
    QTest::newRow("KQV0505") << "KQV0505" << 0x56000001u << nine;
    QTest::newRow("KQV0406") << "KQV0406" << 0x46000001u << nine;
    QTest::newRow("KQV0405") << "KQV0405" << 0x45000001u
                             << QStringList{"无", "LIN1", "LIN2", "P10", "P11", "P13", "P14"};
    // This model name has no list of its own; the top byte 0x41 of the handle selects the short
    // list.
    QTest::newRow("0x41 handle class") << "KQV0401" << 0x41123456u << QStringList{"无", "LIN1"};
    // The handle alone would give only LIN1, but the model name is looked at first.
    QTest::newRow("model wins over handle") << "KQV0405" << 0x41000001u
                                            << QStringList{"无", "LIN1", "LIN2", "P10", "P11", "P13", "P14"};
    QTest::newRow("other model") << "KQV0503" << 0x53000001u << QStringList{"无", "LIN1", "LIN2"};
    // The lower-case name doesn't match KQV0505 and falls back to the default list of two LIN
    // keys.
    QTest::newRow("case matters") << "kqv0505" << 0x53000001u << QStringList{"无", "LIN1", "LIN2"};
}

// Compares whole lists, because the dialog returns the key as an index and the order of entries is
// therefore part of the result.
void TestCoreDialogs::offlineKeyLists()
{
    QFETCH(QString, model);
    QFETCH(quint32, handle);
    QFETCH(QStringList, keys);
    DEV_STATE device;
    device.ModelName = model;
    device.DevHandle = int32_t(handle);
    DialogWriteReadOfflineData dialog(device, nullptr);
    QComboBox *key = comboOf(dialog, "comboBoxOfflineKey");
    QCOMPARE(comboItems(key), keys);
    QCOMPARE(key->currentIndex(), 0);
    // A trigger type makes no sense without a key, so the type box stays disabled while the first
    // entry is selected.
    QVERIFY(!comboOf(dialog, "comboBoxOfflineKeyType")->isEnabled());
}

// Every block opens a fresh dialog on the same device, so no choice carries over from one case to
// the next.
void TestCoreDialogs::offlineKeyChoices()
{
    DEV_STATE device;
    device.ModelName = QStringLiteral("KQV0405");
    device.DevHandle = int32_t(0x45000001u);

    {   // untouched
        DialogWriteReadOfflineData dialog(device, nullptr);
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.offlineKey, quint8(0));
        QCOMPARE(dialog.offlineKeyType, quint8(0));
    }
    {   // "P13", falling edge
        DialogWriteReadOfflineData dialog(device, nullptr);
        comboOf(dialog, "comboBoxOfflineKey")->setCurrentText(QStringLiteral("P13"));
        QComboBox *type = comboOf(dialog, "comboBoxOfflineKeyType");
        QVERIFY(type->isEnabled());
        type->setCurrentIndex(2);
        press(dialog, QDialogButtonBox::Ok);
        // Counted in this model's list: none 0, LIN1 1, LIN2 2, P10 3, P11 4, P13 5. The same
        // number would mean DI0 in the list of nine, so it can be read only together with the
        // model.
        QCOMPARE(dialog.offlineKey, quint8(5));
        QCOMPARE(dialog.offlineKeyType, quint8(2));
    }
    {   // "LIN2", rising edge, back to none: the type stays chosen but disabled
        DialogWriteReadOfflineData dialog(device, nullptr);
        QComboBox *key = comboOf(dialog, "comboBoxOfflineKey");
        QComboBox *type = comboOf(dialog, "comboBoxOfflineKeyType");
        // Choosing LIN2 enables the type box, which has to happen before a user could pick an
        // edge.
        key->setCurrentIndex(2);
        type->setCurrentText(QStringLiteral("上升沿"));
        key->setCurrentIndex(0);
        QVERIFY(!type->isEnabled());
        QCOMPARE(type->currentText(), QStringLiteral("上升沿"));
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.offlineKey, quint8(0));
        // Disabling the box doesn't reset it, so type 1 comes back together with key 0. Callers
        // have to look at the key first.
        QCOMPARE(dialog.offlineKeyType, quint8(1));
    }
    {   // Cancel
        DialogWriteReadOfflineData dialog(device, nullptr);
        comboOf(dialog, "comboBoxOfflineKey")->setCurrentIndex(3);
        press(dialog, QDialogButtonBox::Cancel);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

// The test class is declared in a .cpp file, so the moc output has to be included after it for its
// meta-object code to be compiled.
FERRO_TEST_MAIN(TestCoreDialogs)
#include "tst_core_dialogs.moc"
