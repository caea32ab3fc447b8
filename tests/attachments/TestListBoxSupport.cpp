/*
 * Exercises ListBoxFindString, ListBoxGetSelCount and ListBoxSelectAll on real QListWidget
 * instances, driven by Qt Test data tables. Each data function supplies rows. The matching test
 * fetches a row, builds a fresh list from it and compares the helper's result with the expected
 * value. The cases cover case-insensitive exact and prefix matching and a search that begins after
 * a start index and wraps round. They also cover a selection count of -1 for single-selection
 * lists and select-all that leaves other controls alone, throwing RuntimeError only for a null
 * control.
 */
#include "TestEnvironment.h"
#include "attachments/modListBoxSupport.h"
#include "platform/core/RuntimeError.h"

#include <QLineEdit>
#include <QListWidget>

using namespace modListBoxSupport;

class TestListBoxSupport : public QObject
{
    Q_OBJECT

    static void fill(QListWidget& list, const QStringList& entries)
    {
        // Sets a multi-row selection mode before the items go in, so every list built through fill
        // can hold and count several selected rows.
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        list.addItems(entries);
    }

private slots:
    void findString_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<int>("expected");

        // The first entry is a prefix of the second, so exact and prefix searches have to tell the
        // two apart.
        const QStringList mail{"C:/Mail/a.txt", "C:/Mail/ab.txt"};
        QTest::newRow("exact ignores case") << mail << "c:/mail/A.TXT" << -1 << false << 0;
        // The text is only a prefix of both entries, so an exact search matches neither and
        // returns -1.
        QTest::newRow("exact needs the whole text") << mail << "C:/Mail/a" << -1 << false << -1;
        // With prefix matching on, the first entry that starts with the text wins: index 0,
        // although index 1 also matches.
        QTest::newRow("prefix") << mail << "C:/Mail/a" << -1 << true << 0;
        QTest::newRow("prefix ignores case") << mail << "c:/MAIL/AB" << -1 << true << 1;
        QTest::newRow("empty list") << QStringList() << "a" << -1 << false << -1;
        // Letter case is ignored for Cyrillic letters as well as for ASCII ones.
        QTest::newRow("cyrillic ignores case")
            << QStringList{"/д/Файл.txt"} << "/Д/фАЙЛ.TXT" << -1 << false << 0;

        // Duplicates show where the scan begins: the start index itself is passed over and the
        // search goes on from the next row.
        const QStringList same{"x", "y", "x", "y"};
        QTest::newRow("starts after the start index") << same << "x" << 0 << false << 2;
        // Start 2 checks row 3 ("y"), then wraps to row 0, where the first "x" lies.
        QTest::newRow("wraps round to the top") << same << "x" << 2 << false << 0;
        // The only "y" sits at the start index, so it is checked last, after the wrap, and the
        // result is still 1.
        QTest::newRow("reaches the start index last") << QStringList{"x", "y", "z"} << "y" << 1 << false << 1;
        // Start 9 lies beyond the last index 3, so the whole list is searched and the first "y",
        // at row 1, is found.
        QTest::newRow("start past the end searches all") << same << "y" << 9 << false << 1;
    }
    void findString()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(bool, prefix);
        QFETCH(int, expected);
        QListWidget list;
        fill(list, entries);
        QCOMPARE(ListBoxFindString(&list, text, start, prefix), expected);
    }

    void selectionCountAndSelectAll_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // Rows 1 and 3 are selected, giving 2 before; select-all makes all 5 rows selected.
        QTest::newRow("extended") << int(QAbstractItemView::ExtendedSelection) << 2 << 5;
        QTest::newRow("multiple") << int(QAbstractItemView::MultiSelection) << 2 << 5;
        // A single-selection list reports -1 both before and after select-all.
        QTest::newRow("single") << int(QAbstractItemView::SingleSelection) << -1 << -1;
    }
    void selectionCountAndSelectAll()
    {
        QFETCH(int, mode);
        QFETCH(int, before);
        QFETCH(int, after);
        QListWidget list;
        list.addItems({"0", "1", "2", "3", "4"});
        // The two rows are selected under extended mode before the mode under test is set, so a
        // single-selection list still starts with two selected rows.
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        list.item(1)->setSelected(true);
        list.item(3)->setSelected(true);
        list.setSelectionMode(QAbstractItemView::SelectionMode(mode));

        QCOMPARE(ListBoxGetSelCount(&list), before);
        ListBoxSelectAll(&list);
        QCOMPARE(ListBoxGetSelCount(&list), after);
        if (mode == QAbstractItemView::SingleSelection)
            QCOMPARE(list.selectedItems().size(), 2); // a single-selection list is left alone
    }

    void emptyList()
    {
        QListWidget list;
        fill(list, {});
        // An empty list counts 0 selected rows, and select-all on it leaves the count at 0 rather
        // than failing.
        QCOMPARE(ListBoxGetSelCount(&list), 0);
        ListBoxSelectAll(&list);
        QCOMPARE(ListBoxGetSelCount(&list), 0);
    }

    void selectAllOnOtherControlDoesNothing()
    {
        QLineEdit edit(QStringLiteral("text"));
        edit.setCursorPosition(2);
        // A line edit is no list: select-all must neither select its text nor change it.
        ListBoxSelectAll(&edit);
        QVERIFY(!edit.hasSelectedText());
        QCOMPARE(edit.text(), QStringLiteral("text"));
        // Only a missing control fails.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, ListBoxSelectAll(nullptr));
    }
};

VELLUM_TEST_MAIN(TestListBoxSupport)
#include "TestListBoxSupport.moc"
