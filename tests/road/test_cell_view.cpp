/*
 * Checks cellView and footerView, which turn a Road and a set of view flags into what one board
 * cell or footer column shows, with no window involved. Each road is built from outcome text
 * through roadOf, so a case reads as the spins that produced it. cell_data expands every Scenario
 * into eight rows, one per combination of the colour, icon and omission flags. Each property takes
 * its scenario value only when its own flag is on. The other slots check that Qing0 blanks every
 * cell, and check the footer's counts and its navy or red text.
 */
#include <QtTest>

#include "logic/road/cell_view.h"
#include "road_text.h"

using namespace rr;
using namespace rr::test;

namespace {

// Value-initialising with {} zeroes every flag, so only the three named views can be on. The cell
// slot relies on this when it sets and clears Standard and Simulating on their own.
ViewFlagArray flagsOf(bool colour, bool icon, bool omission)
{
    ViewFlagArray flags{};
    flags[view::Colour] = colour;
    flags[view::Icon] = icon;
    flags[view::Omission] = omission;
    return flags;
}

// One board situation, with each property's value for when its governing flag is on; cell_data
// supplies the off values (white, caption 0, 0x404040, size 8).
struct Scenario
{
    const char* name;
    QString outcomes;
    int row;
    int column;
    int picture; // plain view; -1 none
    int iconPicture; // icon mode
    quint32 tint; // background in colour mode
    int missCaption; // caption in omission mode
    quint32 missText; // text colour in omission mode
    int missFont; // font size in omission mode
};

} // namespace

class TestCellView : public QObject
{
    Q_OBJECT

private slots:
    // Each flag governs one property of the cell, so every one of the eight
    // combinations is checked against the single-flag expectations below.
    void cell_data()
    {
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<bool>("omission");
        QTest::addColumn<int>("picture");
        QTest::addColumn<quint32>("background");
        QTest::addColumn<int>("caption");
        QTest::addColumn<quint32>("textColour");
        QTest::addColumn<int>("fontSize");

        const QString peacock = QStringLiteral("3");
        const QString fullOfPigeons = repeat(QStringLiteral("2"), 46);
        // For example, "peacock (1,1)" with colour and omission on and icon off expects picture
        // -1, background 0xFFC080, caption 1, text 0x404040 and size 8. The row-46 cases expect
        // black text at size 9 for the last row, and only when omission is on.
        const Scenario scenarios[] = {
            {"peacock (1,3)", peacock, 1, 3, 3, 0, 0xFFC080, 0, 0x404040, 8},
            {"peacock (1,1)", peacock, 1, 1, -1, -1, 0xFFC080, 1, 0x404040, 8},
            {"peacock (1,8)", peacock, 1, 8, -1, -1, 0xFFC080, 1, 0x404040, 8},
            {"peacock (1,9) birds mark", peacock, 1, 9, 9, 9, 0xFFFFFF, 0, 0x404040, 8},
            {"peacock (1,10)", peacock, 1, 10, -1, -1, 0xFFFFFF, 0, 0x404040, 8},
            {"peacock (1,11)", peacock, 1, 11, -1, -1, 0xFFFFFF, 0, 0x404040, 8},
            {"peacock, row 2 empty", peacock, 2, 1, -1, -1, 0xFFFFFF, 0, 0x404040, 8},
            {"eagle (1,4) stays white", "4", 1, 4, 4, 0, 0xFFFFFF, 0, 0x404040, 8},
            {"eagle (1,1) stays white", "4", 1, 1, -1, -1, 0xFFFFFF, 1, 0x404040, 8},
            {"pigeon tint", "2", 1, 5, -1, -1, 0xFF8080, 1, 0x404040, 8},
            {"monkey tint", "6", 1, 6, 6, 0, 0xFFFF80, 0, 0x404040, 8},
            {"panda tint", "7", 1, 1, -1, -1, 0x80FF80, 1, 0x404040, 8},
            {"swallow white", "1", 1, 2, -1, -1, 0xFFFFFF, 1, 0x404040, 8},
            {"lion white", "5", 1, 5, 5, 0, 0xFFFFFF, 0, 0x404040, 8},
            {"lion beasts mark", "5", 1, 11, 11, 11, 0xFFFFFF, 0, 0x404040, 8},
            {"rabbit white", "8", 1, 7, -1, -1, 0xFFFFFF, 1, 0x404040, 8},
            {"shark (1,10)", "10", 1, 10, 10, 10, 0xFFFFFF, 0, 0x404040, 8},
            {"shark row misses (1,4)", "10", 1, 4, -1, -1, 0xFFFFFF, 1, 0x404040, 8},
            {"code 0 row (2,3)", "3 0", 2, 3, -1, -1, 0xFFFFFF, 1, 0x404040, 8},
            {"code 0 row (2,9)", "3 0", 2, 9, -1, -1, 0xFFFFFF, 0, 0x404040, 8},
            {"miss count 4 (4,1)", "2 3 6 6 1", 4, 1, -1, -1, 0xFFFF80, 4, 0x404040, 8},
            {"row 45 keeps grey 8", fullOfPigeons, 45, 1, -1, -1, 0xFF8080, 45, 0x404040, 8},
            {"row 46 black 9", fullOfPigeons, 46, 1, -1, -1, 0xFF8080, 46, 0x000000, 9},
            {"row 46 marked cell black 9", fullOfPigeons, 46, 2, 2, 0, 0xFF8080, 0, 0x000000, 9},
            {"row 46 group column black 9", fullOfPigeons, 46, 9, 9, 9, 0xFFFFFF, 0, 0x000000, 9},
            {"empty row 46", "3", 46, 1, -1, -1, 0xFFFFFF, 0, 0x000000, 9},
        };
        // There are 26 scenarios and 8 flag combinations, so 208 data rows. Each row is named like
        // "peacock (1,3) c1 i0 o1".
        for (const Scenario& s : scenarios) {
            for (int bits = 0; bits < 8; ++bits) {
                // Bit 0 is colour, bit 1 is icon and bit 2 is omission. Assigning to bool turns
                // bits & 2 or bits & 4 into true, so %d prints 0 or 1.
                const bool colour = bits & 1, icon = bits & 2, omission = bits & 4;
                QTest::addRow("%s c%d i%d o%d", s.name, colour, icon, omission)
                    << s.outcomes << s.row << s.column << colour << icon << omission
                    << (icon ? s.iconPicture : s.picture) << (colour ? s.tint : quint32{0xFFFFFF})
                    << (omission ? s.missCaption : 0) << (omission ? s.missText : quint32{0x404040})
                    << (omission ? s.missFont : 8);
            }
        }
    }
    void cell()
    {
        QFETCH(QString, outcomes);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, colour);
        QFETCH(bool, icon);
        QFETCH(bool, omission);

        // roadOf feeds each outcome through TimZj_Loop1 onto an empty Road, as the program records
        // spins.
        const Road road = roadOf(outcomes);
        ViewFlagArray flags = flagsOf(colour, icon, omission);
        // Standard view and the simulator flag change nothing.
        flags[view::Standard] = 1;
        flags[view::Simulating] = 1;
        const CellView cell = cellView(road, flags, row, column);
        QTEST(cell.picture, "picture");
        QTEST(cell.background, "background");
        QTEST(cell.caption, "caption");
        QTEST(cell.textColour, "textColour");
        QTEST(cell.fontSize, "fontSize");
        // Clearing the two flags must give an equal CellView, compared as a whole. This shows that
        // neither flag moves any field.
        flags[view::Standard] = 0;
        flags[view::Simulating] = 0;
        QCOMPARE(cellView(road, flags, row, column), cell);
    }

    void qing0LeavesEveryCellBlank_data()
    {
        QTest::addColumn<int>("bits");
        for (int bits = 0; bits < 8; ++bits)
            QTest::addRow("c%d i%d o%d", bits & 1, (bits >> 1) & 1, (bits >> 2) & 1) << bits;
    }
    void qing0LeavesEveryCellBlank()
    {
        QFETCH(int, bits);
        const ViewFlagArray flags = flagsOf(bits & 1, bits & 2, bits & 4);
        // 50 outcomes, more than the 46 board rows, so the road has scrolled before Qing0 runs.
        Road road = roadOf(repeat(QStringLiteral("2 3 6 7 10 4"), 50));
        Qing0(road);
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                const CellView cell = cellView(road, flags, r, c);
                QCOMPARE(cell.picture, -1);
                QCOMPARE(cell.background, kWhite);
                QCOMPARE(cell.caption, 0);
            }
        }
    }

    void footer_data()
    {
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<bool>("qing0"); // Qing0 after the records
        QTest::addColumn<QString>("captions"); // footer 1..11, 0 for empty
        QTest::addColumn<QString>("red"); // 1 where the text is red

        // Each string lists footer columns 1 to 11. A peacock also counts under column 9, so one
        // peacock gives 1 in both columns 3 and 9.
        QTest::newRow("empty board") << "" << false << "0 0 0 0 0 0 0 0 0 0 0"
                                     << "0 0 0 0 0 0 0 0 0 0 0";
        QTest::newRow("one peacock") << "3" << false << "0 0 1 0 0 0 0 0 1 0 0"
                                     << "0 0 0 0 0 0 0 0 0 0 0";
        QTest::newRow("ten peacocks navy") << repeat("3", 10) << false << "0 0 10 0 0 0 0 0 10 0 0"
                                           << "0 0 0 0 0 0 0 0 0 0 0";
        // The text turns red once a count passes 10: ten peacocks stay navy, eleven turn red.
        QTest::newRow("eleven peacocks red") << repeat("3", 11) << false << "0 0 11 0 0 0 0 0 11 0 0"
                                             << "0 0 1 0 0 0 0 0 1 0 0";
        QTest::newRow("11 of 46 red") << repeat("3", 11) + " " + repeat("10", 35) << false << "0 0 11 0 0 0 0 0 11 35 0"
                                      << "0 0 1 0 0 0 0 0 1 1 0";
        // The 47th record scrolls the first peacock away: 10, navy again.
        QTest::newRow("back to navy after a scroll")
            << repeat("3", 11) + " " + repeat("10", 36) << false << "0 0 10 0 0 0 0 0 10 36 0"
            << "0 0 0 0 0 0 0 0 0 1 0";
        QTest::newRow("empty after Qing0") << repeat("3", 11) << true << "0 0 0 0 0 0 0 0 0 0 0"
                                           << "0 0 0 0 0 0 0 0 0 0 0";
    }
    void footer()
    {
        QFETCH(QString, outcomes);
        QFETCH(bool, qing0);
        QFETCH(QString, captions);
        QFETCH(QString, red);
        Road road = roadOf(outcomes);
        if (qing0)
            Qing0(road);
        // Red is kept as ResultKind 0 or 1 only so that text() can print it for the comparison.
        std::vector<ResultKind> shown, isRed;
        for (int c = 1; c <= kColumns; ++c) {
            const FooterView footer = footerView(road, c);
            shown.push_back(footer.caption);
            // Any colour that is not pure red must be navy 0x000080. This pins down which of the
            // two footer constants is which.
            QVERIFY(footer.textColour == kFooterText || footer.textColour == kFooterTextHigh);
            isRed.push_back(footer.textColour == 0xFF0000 ? 1 : 0);
            if (footer.textColour != 0xFF0000)
                QCOMPARE(footer.textColour, quint32{0x000080});
        }
        QCOMPARE(text(shown), captions);
        QCOMPARE(text(isRed), red);
    }

    // Qing0 keeps HitTotals but hides the footer. The next record shows a caption of 1, not 12, in
    // navy, so the footer counts again from the clear.
    void footerAfterQing0ComesBackWithTheNextRecord()
    {
        Road road = roadOf(repeat("3", 11));
        Qing0(road);
        QCOMPARE(road.HitTotals[3], 11); // kept, only not shown
        TimZj_Loop1(road, 3);
        QCOMPARE(footerView(road, 3).caption, 1);
        QCOMPARE(footerView(road, 3).textColour, quint32{0x000080});
    }
};

// A pure-logic test, so it runs without a widget application.
QTEST_GUILESS_MAIN(TestCellView)
#include "test_cell_view.moc"
