#pragma once
#include "kit/datagrid.h"

#include <QLineEdit>
#include <QTableView>
#include <QtTest>

// Types a text into a cell of an editable grid and leaves the cell, as the
// user does; the stored cell is handled after the editor's own events.
// `opensEmpty`: the cell's editor must start from an empty text.
inline void typeCell(DataGrid *g, int row, const char *field, const QString &text, bool opensEmpty = false)
{
    g->setCurrentCell(row, QString::fromUtf8(field));
    g->view()->edit(g->view()->currentIndex());
    auto *e = qobject_cast<QLineEdit *>(g->view()->indexWidget(g->view()->currentIndex()));
    QVERIFY(e);
    if (opensEmpty)
        QVERIFY(e->text().isEmpty());
    e->setText(text);
    g->commitEdit();
    QTest::qWait(30);
}
