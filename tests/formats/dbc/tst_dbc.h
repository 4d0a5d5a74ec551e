/*
 * Declares one Qt Test class whose private slots are its test functions. Qt Test finds them
 * through the meta-object that Q_OBJECT brings and calls them in the order they stand here, after
 * initTestCase, so the parser tests start with their language setup done. The class has no data
 * members; each test builds its own input and hands nothing on to the next.
 */
#ifndef TST_DBC_H
#define TST_DBC_H

#include <QObject>

// The DBC layer without widgets: signal coding, the parser, and the user-
// signal and layout files.
class TestDBC : public QObject
{
    Q_OBJECT

private slots:
    // The problem texts are checked in English (see problemsInBothLanguages).
    void initTestCase();
    // coding
    void extractTable_data();
    // Runs once for each row that extractTable_data adds. Qt Test pairs the two by the _data
    // suffix alone, so they must be renamed together.
    void extractTable();
    void insertRoundTrip();
    void insertStopsAtFrameEdges();
    void physicalValues_data();
    void physicalValues();
    void rawToPhysicalClampsInPlace();
    void physicalToRawClamps_data();
    void physicalToRawClamps();
    void valueDescriptions();
    void formatGeneralMatchesPrintf();
    void j1939Pgn_data();
    void j1939Pgn();
    void fitsFrame();

    // parser
    void demoDatabase();
    void messageLines();
    void signalLines();
    void multiplexIndicators_data();
    void multiplexIndicators();
    void unitsAndSemicolons();
    void commentsAndValueDescriptions();
    void multiLineStatements();
    void strayQuoteDecodesTheRest();
    void attributesAndFrameFormat();
    void defaultFrameFormatKeepsExtendedIds();
    void standardAndExtendedOfOneNumber();
    void duplicateMessages();
    void codecs();
    void badInputReported();
    void noDbcFile_data();
    void noDbcFile();
    void unreadableStatementsNamed();
    void attributeValuesThatAreNoNumbers();
    void problemsInBothLanguages();
    void commentEscapes_data();
    void commentEscapes();
    void lookupsByKeyAndPgn();
    void nameLookups();
    // as other tools mean it
    void extendedMultiplexing();
    void commentGrammar();
    void pseudoMessageAndKeys();
    void longNamesAndReceivers();
    void defaultRanges_data();
    void defaultRanges();
    void encodingDetection_data();
    void encodingDetection();

    // user-signal file and layout file
    void userSignalRoundTrip();
    void userSignalFileEdges();
    void userSignalBadIdentifier_data();
    void userSignalBadIdentifier();
    void userSignalQuotedCells();
    void userSignalBadImportKeepsList();
    void layoutSaveNeverMultiplies();
    void layoutRestoreMatchesChannel();
};

#endif // TST_DBC_H
