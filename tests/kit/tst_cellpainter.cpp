// A grid's cells look the same whether the grid draws them itself or the
// style draws them: texts and numbers in every alignment, a selected row, the
// focused cell, a disabled cell, colours of a row's own and texts too long
// for their column.
#include "kit/datagrid.h"

#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

// Checks that a DataGrid draws its cells exactly as a plain QStyledItemDelegate would, by
// rendering the viewport twice (once with the grid's own delegate, once with the style's) and
// comparing the images pixel by pixel. Each data row sets focus, enabled state and word wrap over
// the same five columns. Those columns hold Korean and Latin text, negative and twelve-digit
// numbers, an empty row and per-cell colours.
class TestCellPainter : public QObject
{
    Q_OBJECT

    static QImage drawn(DataGrid &grid)
    {
        // Premultiplied ARGB is cleared to transparent, so both renders start from identical
        // pixels and any area neither paints still compares equal.
        QImage image(grid.view()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        grid.view()->viewport()->render(&image);
        return image;
    }

    // The rows of the style's drawing against the grid's own: the first row
    // that differs, or -1.
    static QString firstDifference(const QImage &mine, const QImage &style, const QTableView *view)
    {
        if (mine.size() != style.size())
            return u"sizes differ"_s;
        // The scan is row-major, so the report names the topmost, then leftmost, differing pixel;
        // rowAt and columnAt give -1 where that pixel lies outside any cell.
        for (int y = 0; y < mine.height(); ++y)
            for (int x = 0; x < mine.width(); ++x)
                if (mine.pixel(x, y) != style.pixel(x, y))
                    return u"row %1 column %2 (pixel %3,%4)"_s.arg(view->rowAt(y)).arg(view->columnAt(x)).arg(x).arg(y);
        // An empty string means every pixel matched, which is what the final QCOMPARE expects.
        return {};
    }

private slots:
    void cellsLookAsTheStyleDrawsThem_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("without focus") << false << true << true;
        QTest::newRow("focused cell") << true << true << true;
        QTest::newRow("disabled grid") << false << false << true;
        // Focus stays on here, so the focused cell is also compared with wrapping off.
        QTest::newRow("no word wrap") << true << true << false;
    }
    void cellsLookAsTheStyleDrawsThem()
    {
        QFETCH(bool, focused);
        QFETCH(bool, enabled);
        QFETCH(bool, wrap);
        QWidget window;
        DataGrid grid(u"dbgList"_s, &window);
        grid.setColumns({GridColumn::text(u"회원명"_s, u"NAME"_s, 80), GridColumn::number(u"금액"_s, u"AMT"_s, 70),
                         GridColumn::text(u"구분"_s, u"KIND"_s, 50).centered(), GridColumn::date(u"일자"_s, u"DAY"_s, 90),
                         GridColumn::text(u"주소"_s, u"ADDR"_s, 60)});
        const QList<QVariantList> rows{
            {u"김철수"_s, 1234567, u"Y"_s, u"20261214"_s, u"서울 강남구 테헤란로 123"_s},
            {u"Lee Young-hee"_s, -5000, u"N"_s, u"20261201"_s, u"부산광역시해운대구우동"_s},
            {QString(), 0, QString(), QString(), QString()},
            {u"박 민수 (대리점)"_s, 99, u"센터"_s, u"20260101"_s, u"a b"_s},
            {u"ThisIsAVeryLongNameWithoutSpaces"_s, 123456789012LL, u"가나다라마바"_s, u"20261231"_s, u"x"_s},
        };
        for (const QVariantList &r : rows)
            grid.addRow(r);
        // a row's own colours
        QStandardItemModel *m = grid.unboundModel();
        // Rows 1 and 3 get their own colours; row 3 also becomes current, so its colours are drawn
        // together with the selection.
        m->item(1, 0)->setData(QColor(0xFF, 0xF2, 0xB3), Qt::BackgroundRole);
        m->item(1, 1)->setData(QColor(Qt::red), Qt::ForegroundRole);
        m->item(3, 4)->setData(QColor(Qt::blue), Qt::ForegroundRole);
        m->item(3, 4)->setData(QColor(0xDD, 0xEE, 0xFF), Qt::BackgroundRole);
        grid.view()->setWordWrap(wrap);
        grid.setEnabled(enabled);
        window.resize(420, 200);
        grid.resize(420, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        grid.setCurrentRow(3);
        if (focused) {
            window.activateWindow();
            grid.view()->setFocus();
            // Focus arrives asynchronously through the window system, so the check is polled
            // rather than asserted once.
            QTRY_VERIFY(grid.view()->hasFocus());
        }
        // Pending layout and paint events are flushed first, so both renders see the same settled
        // view.
        QApplication::processEvents();
        const QImage mine = drawn(grid);
        QStyledItemDelegate byStyle;
        QAbstractItemDelegate *own = grid.view()->itemDelegate();
        // setItemDelegate does not take ownership, so the stack delegate is swapped out again
        // before it is destroyed.
        grid.view()->setItemDelegate(&byStyle);
        const QImage style = drawn(grid);
        grid.view()->setItemDelegate(own);
        QCOMPARE(firstDifference(mine, style, grid.view()), QString());
    }
};

// Builds main, which creates the application and runs each slot once per row of its _data table.
QTEST_MAIN(TestCellPainter)
#include "tst_cellpainter.moc"
