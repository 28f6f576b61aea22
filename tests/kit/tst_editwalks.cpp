// Seeded random walks over the editing screens, one property per family:
// - a document dialog (판매등록): every sale stored equals what the dialog
//   showed when its save went through; a save that did not go through said
//   why; no sale the walk never saved changed;
// - an editable list (회원출고등록): a release books exactly the quantities
//   the rows showed when it was pressed, or nothing and a refusal; the
//   center's stock still closes from its movements;
// - a form (회원(HM)등록): every member stored equals what the form showed at
//   its last save; no other member changed.
// After every step no message is empty and nothing threw.
#include "app/screenregistry.h"
#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "kit/form.h"
#include "kit/screen.h"
#include "members/memberdialog.h"
#include "members/memberlist.h"
#include "sales/document.h"
#include "sales/saledialog.h"
#include "sales/salelist.h"
#include "stock/memberout.h"
#include "capture.h"
#include "stockchecks.h"
#include "testdb.h"
#include "walk.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The date every fresh demo database is opened for in Fresh::start.
const QDate kToday(2026, 12, 12);
// Time budget in milliseconds handed to each Walk::walk call: 90 seconds.
constexpr qint64 kBudgetMs = 90'000;

// A fresh demo database as the process-wide connection, with the head of
// center 0001 logged in; messages captured.
struct Fresh
{
    std::unique_ptr<TestDb> db;
    MessageCapture cap;
    // The database is opened and the head logged in before capture starts; reset() then drops
    // anything captured during setup.
    void start()
    {
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(kToday);
        actAsCenterHead();
        cap.install();
        cap.reset();
    }
    void stop()
    {
        // Teardown mirrors start(): capture off, then the main connection closed before the TestDb
        // is destroyed.
        MessageCapture::uninstall();
        Db::main().close();
        db.reset();
    }
    // Messages since `from` with no text.
    QString emptyMessage(qsizetype from) const
    {
        // Scans only messages at index `from` and later. It returns a description at the first
        // message that is empty after trimming, and an empty text when there is none.
        for (qsizetype i = from; i < cap.messages.size(); ++i)
            if (cap.messages.at(i).text.trimmed().isEmpty())
                return u"an empty message"_s;
        return {};
    }
};

QLineEdit *openEditor(DataGrid *g)
{
    // Null when no editor is open on the current cell or the editor is not a QLineEdit.
    return qobject_cast<QLineEdit *>(g->view()->indexWidget(g->view()->currentIndex()));
}

// Types into a cell as the user does; `leave` commits it as leaving would,
// otherwise the editor stays open for whatever comes next.
QString typeInto(DataGrid *g, int row, const QString &field, const QString &text, bool leave)
{
    // Rows outside the grid are reported without touching the grid.
    if (row < 0 || row >= g->rowCount())
        return u"(no row)"_s;
    g->setCurrentCell(row, field);
    g->view()->setFocus();
    // If the cell opens no editor, for example because it is read-only, the step reports the cell
    // as closed.
    g->view()->edit(g->view()->currentIndex());
    QLineEdit *e = openEditor(g);
    if (!e)
        return u"row %1 %2 closed"_s.arg(row).arg(field);
    // The text sits in the editor uncommitted; only `leave` commits it, so an open editor can
    // carry over into the next action.
    e->setText(text);
    if (leave)
        g->commitEdit();
    return u"row %1 %2 '%3'%4"_s.arg(row).arg(field, text, leave ? QString() : u" (open)"_s);
}

// A key pressed where the focus would be: the open cell editor, else `w`.
void press(DataGrid *g, QWidget *w, Qt::Key key)
{
    // With no grid, or no open editor, the key goes to `w`.
    QLineEdit *e = g ? openEditor(g) : nullptr;
    QTest::keyClick(e ? static_cast<QWidget *>(e) : w, key);
}

// Two decimals, so stored and shown prices compare as text: 1250 becomes "1250.00".
QString money(double v) { return QString::number(v, 'f', 2); }

} // namespace

class TestEditWalks : public QObject
{
    Q_OBJECT

private slots:
    // Screens are registered once, before the three walks run.
    void initTestCase()
    {
        TESTDB_REQUIRE();
        ScreenRegistry::registerAllScreens();
    }

    // ---- a document dialog: 판매등록 ---------------------------------------
    void saleDialog()
    {
        Fresh f;
        std::unique_ptr<SaleList> list;
        // QPointer turns null if the dialog is destroyed elsewhere, so the `if (d)` checks in
        // open() see a deleted dialog as absent.
        QPointer<SaleDialog> d;
        // baseline is every sale as stored when the walk started; expected is what the dialog
        // showed at each successful save, keyed by the dialog's savedName().
        QMap<QString, QString> baseline, expected;
        // Set by the stored signal and cleared at the start of each step, so it tells whether the
        // current step stored anything.
        bool storedNow = false;
        // Message count taken at the start of each step, so check() looks only at messages that
        // step produced.
        qsizetype seen = 0;
        bool saving = false;
        int saves = 0, refusals = 0;
        QString problem;
        // Created after the database is up and reset before it is torn down.
        std::unique_ptr<Walk::ModalGuard> guard;

        // Builds one text per sale: the header fields joined by '|', then every line in serial
        // order as "code:name:qty:price;". It has the same layout as shown(), so stored and shown
        // sales compare as plain strings.
        const auto storedSales = [] {
            QMap<QString, QString> out;
            for (const QVariantMap &h : Db::main().rows(u"SELECT O_ONO, O_DNO, O_ACCNO, O_ACCNAME FROM SSOMT"_s))
                out[h.value(u"O_ONO"_s).toString()] =
                    h.value(u"O_DNO"_s).toString() + u"|"_s + h.value(u"O_ACCNO"_s).toString() + u"|"_s + h.value(u"O_ACCNAME"_s).toString() + u"|"_s;
            // Lines append to their sale's entry; a line whose D_ONO has no header row still gets
            // an entry holding only its lines.
            for (const QVariantMap &l : Db::main().rows(u"SELECT D_ONO, D_GCODE, D_GNAME, D_QTY, D_PRICE FROM SSODT ORDER BY D_ONO, D_SERIALNO"_s))
                out[l.value(u"D_ONO"_s).toString()] += u"%1:%2:%3:%4;"_s.arg(l.value(u"D_GCODE"_s).toString(), l.value(u"D_GNAME"_s).toString())
                                                            .arg(l.value(u"D_QTY"_s).toLongLong())
                                                            .arg(money(l.value(u"D_PRICE"_s).toDouble()));
            return out;
        };
        // The dialog's view of the sale at this moment: header values from the form, then only the
        // lines that have a product, in model order.
        const auto shown = [&] {
            const Record h = d->form()->collect();
            QString out = h.value(u"O_DNO"_s).toString() + u"|"_s + h.value(u"O_ACCNO"_s).toString() + u"|"_s + h.value(u"O_ACCNAME"_s).toString() + u"|"_s;
            for (const Document::Line &l : d->linesModel()->lines())
                if (l.hasProduct())
                    out += u"%1:%2:%3:%4;"_s.arg(l.code, l.name).arg(l.qty).arg(money(l.price));
            return out;
        };
        // Closes any open dialog with reject, so unsaved edits are dropped. It then refreshes the
        // list, selects `key` when one is given, and builds a new dialog for `mode`.
        const auto open = [&](DialogMode mode, const QString &key) {
            if (d) {
                d->reject();
                delete d;
            }
            list->search();
            if (!key.isEmpty())
                list->selectKey(key);
            d = new SaleDialog(list.get());
            d->setup(mode, key, list.get());
            // The dialog is the connection's context, so the handler goes away with the dialog; it
            // records the expected text at the moment of the store.
            QObject::connect(d, &EditDialog::stored, d, [&] {
                storedNow = true;
                ++saves;
                expected[d->savedName()] = shown();
                // the user saw what the open cell held, not what the line holds
                if (QLineEdit *e = openEditor(d->linesGrid()))
                    problem = u"stored while a cell still showed '%1'"_s.arg(e->text());
            });
            d->show();
            // A new document gets 10001 in edt_DNo, confirmed with Return, before any other
            // editing.
            if (mode == DialogMode::New) {
                auto *dno = d->findChild<QLineEdit *>(u"edt_DNo"_s);
                dno->setText(u"10001"_s);
                QTest::keyClick(dno, Qt::Key_Return);
            }
        };
        // Three customer numbers for case 7: the lowest account of center 0001 other than 50000,
        // an empty value, and 59999.
        QStringList customers;

        // Each action's position in this list is the s.action value that run() switches on: 수량 is
        // case 0 and 택배비 is case 8.
        const QList<Walk::Action> actions{{u"수량"_s, 4},  {u"상품코드"_s, 3}, {u"상품추가"_s, 1}, {u"상품삭제"_s, 1},
                                          {u"저장"_s, 3},  {u"이전/다음"_s, 2}, {u"닫고 다시"_s, 1}, {u"고객No"_s, 1},
                                          {u"택배비"_s, 1}};
        Walk::Runner r;
        // Each start builds a fresh database and resets every counter, so nothing carries over
        // from an earlier run of the walk.
        r.start = [&] {
            f.start();
            guard = std::make_unique<Walk::ModalGuard>();
            customers = {Db::main().scalar(u"SELECT MIN(D_NO) FROM ACCOUNT WHERE D_CENTER = '0001' AND D_NO <> '50000'"_s).toString(),
                         QString(), u"59999"_s};
            // Taken before any dialog opens, so every later difference is due to the walk.
            baseline = storedSales();
            expected.clear();
            seen = 0;
            saves = refusals = 0;
            problem.clear();
            list = std::make_unique<SaleList>();
            list->show();
            list->criteria()->setValue(u"edt_SDate1"_s, u"2025/01/01"_s);
            open(DialogMode::New, QString());
        };
        // The dialog is deleted before the list that parents it, then the guard, then the
        // database.
        r.stop = [&] {
            delete d;
            list.reset();
            guard.reset();
            f.stop();
        };
        // Per-step flags and the message mark are reset before the action, so check() judges this
        // step alone.
        r.run = [&](const Walk::Step &s) -> QString {
            storedNow = false;
            saving = false;
            seen = f.cap.messages.size();
            DataGrid *g = d->linesGrid();
            auto *rem = d->findChild<QLineEdit *>(u"edt_Rem"_s);
            // At least 1, so `% rows` never divides by zero; on an empty grid row 0 reaches
            // typeInto, which reports "(no row)".
            const int rows = qMax(1, g->rowCount());
            switch (s.action) {
            case 0: {
                static const char *q[] = {"1", "2", "3", "0", "abc", "-1"};
                // (s.b / 6) % 3 decides whether to commit, which it does two times in three. For
                // example, b = 7 types q[1] = "2", and 7 / 6 = 1, so it commits; b = 3 types "0"
                // and leaves the editor open.
                return typeInto(g, int(s.a % rows), u"D_QTY"_s, QString::fromLatin1(q[s.b % 6]), (s.b / 6) % 3 != 0);
            }
            case 1: {
                // The empty code clears the product cell.
                static const char *c[] = {"10001", "10002", "10003", "10005", "10006", ""};
                return typeInto(g, int(s.a % rows), u"D_GCODE"_s, QString::fromLatin1(c[s.b % 6]), (s.b / 6) % 3 != 0);
            }
            case 2:
                QTest::mouseClick(d->findChild<QPushButton *>(u"btn_AddLine"_s), Qt::LeftButton);
                return {};
            case 3:
                // While a cell is being edited the current row is not moved, so delete acts on the
                // row being edited.
                if (!g->editing())
                    g->setCurrentRow(int(s.a % rows));
                QTest::mouseClick(d->findChild<QPushButton *>(u"btn_DelLine"_s), Qt::LeftButton);
                return u"row %1"_s.arg(g->currentRow());
            case 4:
                // F2 goes to the open cell editor if there is one, else to edt_Rem. A press during
                // which the stored signal did not fire counts as a refusal.
                saving = true;
                press(g, rem, Qt::Key_F2);
                refusals += storedNow ? 0 : 1;
                return storedNow ? u"stored "_s + d->savedName() : u"refused"_s;
            case 5:
                // Odd s.b presses F6, even presses F5; the label shows the key the dialog moved
                // to.
                press(g, rem, s.b % 2 ? Qt::Key_F6 : Qt::Key_F5);
                return (s.b % 2 ? u"다음 → "_s : u"이전 → "_s) + d->key();
            case 6: {
                QStringList stored = expected.keys();
                // A new document is opened when b % 3 == 0 or when there is nothing to open.
                // Otherwise, b % 3 == 1 with saved sales reopens one this walk stored; any other
                // case opens a row of the refreshed list. For example, b = 4 with two saved sales
                // and a = 5 reopens stored.at(1).
                const bool fresh = s.b % 3 == 0 || (stored.isEmpty() && list->grid()->rowCount() == 0);
                QString key;
                if (!fresh) {
                    if (!stored.isEmpty() && s.b % 3 == 1)
                        key = stored.at(int(s.a % stored.size()));
                    else {
                        list->search();
                        // qMax keeps the modulo defined when the search returns no rows.
                        key = list->keyOfRow(int(s.a % qMax(1, list->grid()->rowCount())));
                    }
                }
                open(fresh ? DialogMode::New : DialogMode::Modify, key);
                return fresh ? u"new"_s : u"modify "_s + key;
            }
            case 7: {
                auto *acc = d->findChild<QLineEdit *>(u"edt_AccNo"_s);
                // setText does not emit textEdited, so the signal is emitted by hand as if the
                // user had typed the value.
                acc->setText(customers.at(int(s.b % 3)));
                emit acc->textEdited(acc->text());
                return acc->text();
            }
            case 8: {
                auto *fee = d->findChild<TNumEdit *>(u"edt_DeliAmt"_s);
                // Fees step through 0, 1250, 2500 and 3750.
                fee->setText(QString::number((s.b % 4) * 1250));
                return fee->text();
            }
            }
            return {};
        };
        // Checks run in order: a store made while a cell editor was open, empty messages, a silent
        // refusal, and then the stored sales against what was shown.
        r.check = [&]() -> QString {
            if (!problem.isEmpty())
                return problem;
            if (const QString e = f.emptyMessage(seen); !e.isEmpty())
                return e;
            // A save step that neither stored nor produced a message fails.
            if (saving && !storedNow && f.cap.messages.size() == seen)
                return u"a save that stored nothing said nothing"_s;
            // Each stored sale must match its last shown save if the walk saved it, and otherwise
            // equal the baseline. A key found in neither map means a sale appeared on its own.
            const QMap<QString, QString> now = storedSales();
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                if (expected.contains(it.key())) {
                    if (expected.value(it.key()) != it.value())
                        return u"sale %1 stored as\n  %2\nbut the dialog showed\n  %3"_s.arg(it.key(), it.value(), expected.value(it.key()));
                } else if (!baseline.contains(it.key())) {
                    return u"sale %1 appeared without a save"_s.arg(it.key());
                } else if (baseline.value(it.key()) != it.value()) {
                    return u"sale %1 changed without a save:\n  %2\n  %3"_s.arg(it.key(), baseline.value(it.key()), it.value());
                }
            }
            // Every sale the walk saved must still be stored.
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                if (!now.contains(it.key()))
                    return u"sale %1 is gone"_s.arg(it.key());
            return {};
        };
        // Walk::walk returns an empty text when every step passed; otherwise it returns a failure
        // text, which QVERIFY2 prints.
        const QString failure = Walk::walk(u"판매등록"_s, actions, 20261213, 250, r, kBudgetMs);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The counts show how many saves went through and how many were refused.
        qInfo("판매등록: %d saves stored, %d refused", saves, refusals);
    }

    // ---- an editable list: 회원출고등록 ------------------------------------
    void memberRelease()
    {
        Fresh f;
        std::unique_ptr<MemberMoveScreen> w;
        qsizetype seen = 0;
        // what the press should do: quantities by line key, or a refusal
        QMap<QString, qint64> due;
        bool pressed = false, refusalDue = false;
        std::unique_ptr<Walk::ModalGuard> guard;
        // Released quantity per line: D_OQTY plus D_GQTY, keyed by D_ONOSN.
        const auto released = [] {
            QMap<QString, qint64> out;
            for (const QVariantMap &l : Db::main().rows(u"SELECT D_ONOSN, D_OQTY + D_GQTY Q FROM SSODT"_s))
                out[l.value(u"D_ONOSN"_s).toString()] = l.value(u"Q"_s).toLongLong();
            return out;
        };
        // Starts as the database snapshot and grows by `due` each time a release is accepted, so
        // it is what the database should hold.
        QMap<QString, qint64> before;
        int releases = 0;
        // List positions are the s.action cases: 0 ticks or unticks a row, 1 types a quantity, 2
        // and 3 press F2 and F4, and 4 searches with F5.
        const QList<Walk::Action> actions{{u"선택"_s, 3}, {u"출고수량"_s, 3}, {u"직접출고"_s, 2}, {u"본사요청"_s, 1}, {u"검색"_s, 1}};
        Walk::Runner r;
        r.start = [&] {
            f.start();
            guard = std::make_unique<Walk::ModalGuard>();
            w = std::make_unique<MemberMoveScreen>(MoveLogic::Side::Release);
            w->show();
            // Candidates are searched from 2025/01/01 before the snapshot, so the grid and
            // `before` start from the same data.
            w->candidatesPage()->criteria()->setValue(u"edt_SDate1"_s, u"2025/01/01"_s);
            w->candidatesPage()->search();
            before = released();
            releases = 0;
        };
        r.stop = [&] {
            w.reset();
            guard.reset();
            f.stop();
        };
        r.run = [&](const Walk::Step &s) -> QString {
            seen = f.cap.messages.size();
            pressed = false;
            DataGrid *g = w->candidatesPage()->grid();
            // Not clamped here: case 0 returns early on an empty grid, and case 1 passes row 0,
            // which typeInto reports as "(no row)".
            const int rows = g->rowCount();
            switch (s.action) {
            case 0: {
                if (rows == 0)
                    return u"(no rows)"_s;
                const int row = int(s.a % rows);
                // Toggles: any value other than "Y" becomes "Y", and "Y" becomes "N".
                const bool on = g->value(row, u"SEL_DATA"_s).toString() != u"Y"_s;
                g->setValue(row, u"SEL_DATA"_s, on ? u"Y"_s : u"N"_s);
                return u"row %1 %2"_s.arg(row).arg(on ? u"ticked"_s : u"unticked"_s);
            }
            case 1: {
                static const char *q[] = {"1", "2", "0", "abc", "999"};
                // The values include zero, a non-number and 999, which can exceed a row's
                // remaining quantity.
                return typeInto(g, rows ? int(s.a % rows) : 0, u"D_OUTQTY"_s, QString::fromLatin1(q[s.b % 5]), (s.b / 5) % 3 != 0);
            }
            case 2:
            case 3: {
                // what the rows show once the open cell is taken as typed
                due.clear();
                refusalDue = false;
                // Only an editor open on D_OUTQTY counts; on any other field the grid values are
                // used as they stand.
                const int editedRow = g->editing() && g->currentField() == u"D_OUTQTY"_s ? g->currentRow() : -1;
                const QString typed = openEditor(g) ? openEditor(g)->text() : QString();
                bool any = false;
                for (int row = 0; row < rows; ++row) {
                    bool ok = true;
                    qint64 qty = g->value(row, u"D_OUTQTY"_s).toLongLong();
                    // The open cell's text replaces the grid value and must parse as a positive
                    // whole number. "2" gives 2, while "abc" or "0" sets refusalDue, and this
                    // happens even when that row is not ticked.
                    if (row == editedRow) {
                        const double v = typed.toDouble(&ok);
                        ok = ok && v > 0 && v == std::trunc(v);
                        qty = qint64(v);
                        if (!ok)
                            refusalDue = true;
                    }
                    // Unticked rows add nothing, but the open-cell test above still applies to
                    // them.
                    if (g->value(row, u"SEL_DATA"_s).toString() != u"Y"_s)
                        continue;
                    any = true;
                    // A ticked row must book between 1 and its D_REMAIN; anything outside that
                    // range means refusal.
                    if (!ok || qty <= 0 || qty > g->value(row, u"D_REMAIN"_s).toLongLong())
                        refusalDue = true;
                    // Uses +=, so two ticked rows with the same line key add together.
                    due[g->value(row, u"D_ONOSN"_s).toString()] += qty;
                }
                // Pressing with nothing ticked must be refused.
                if (!any)
                    refusalDue = true;
                pressed = true;
                press(g, g->view(), s.action == 2 ? Qt::Key_F2 : Qt::Key_F4);
                return s.action == 2 ? u"직접출고"_s : u"본사요청"_s;
            }
            case 4:
                press(g, g->view(), Qt::Key_F5);
                return u"rows %1"_s.arg(g->rowCount());
            }
            return {};
        };
        r.check = [&]() -> QString {
            if (const QString e = f.emptyMessage(seen); !e.isEmpty())
                return e;
            const QMap<QString, qint64> now = released();
            // Any message during the step is read as a refusal; a release that went through is
            // expected to say nothing.
            const bool said = f.cap.messages.size() > seen;
            // A silent press that should have gone through is counted and its due quantities added
            // to `before`. A press that produced a message leaves `before` as it was, so a
            // quantity booked anyway shows up as a mismatch below.
            if (pressed && !refusalDue && !said) {
                ++releases;
                for (auto it = due.cbegin(); it != due.cend(); ++it)
                    before[it.key()] += it.value();
            } else if (pressed && !said) {
                return u"a release that should have been refused went through silently"_s;
            }
            // Every line in the database must equal `before`; a line missing from `before`
            // compares against 0.
            for (auto it = now.cbegin(); it != now.cend(); ++it)
                if (before.value(it.key()) != it.value())
                    return u"line %1 released %2, the screen showed %3"_s.arg(it.key()).arg(it.value()).arg(before.value(it.key()));
            // After a press, stock from 20250101 must still close from its movements.
            if (pressed) {
                const QStringList off = StockChecks::closingDiffers(Db::main(), u"20250101"_s, false);
                if (!off.isEmpty())
                    return u"stock does not close from its movements: "_s + off.join(u"; "_s);
            }
            return {};
        };
        // Walk::walk returns an empty text when every step passed, else a failure text.
        const QString failure = Walk::walk(u"회원출고등록"_s, actions, 20261214, 200, r, kBudgetMs);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        qInfo("회원출고등록: %d releases booked", releases);
    }

    // ---- a form: 회원(HM)등록 ----------------------------------------------
    void memberForm()
    {
        Fresh f;
        std::unique_ptr<MemberList> list;
        QPointer<MemberDialog> d;
        QMap<QString, QString> baseline, expected;
        qsizetype seen = 0;
        bool saving = false, storedNow = false;
        int saves = 0;
        std::unique_ptr<Walk::ModalGuard> guard;
        // COALESCE makes a member with no bank code or name store empty text, matching an empty
        // bank on the form.
        const QString columns = u"D_NAME_H, D_TEL, D_HP, COALESCE(B_CODE, '') B_CODE, COALESCE(B_NAME, '') B_NAME, B_IDNO"_s;
        // One '|'-joined text per member with D_GUBUN above '0', in the same field order as
        // shown().
        const auto storedMembers = [&] {
            QMap<QString, QString> out;
            for (const QVariantMap &m : Db::main().rows(u"SELECT D_NO, "_s + columns + u" FROM DISTRIBU WHERE D_GUBUN > '0'"_s))
                out[m.value(u"D_NO"_s).toString()] = QStringList{m.value(u"D_NAME_H"_s).toString(), m.value(u"D_TEL"_s).toString(),
                                                                 m.value(u"D_HP"_s).toString(), m.value(u"B_CODE"_s).toString(),
                                                                 m.value(u"B_NAME"_s).toString(), m.value(u"B_IDNO"_s).toString()}
                                                         .join(u"|"_s);
            return out;
        };
        // The form shows a bank by its name: the code stored with it must be
        // that name's own.
        const auto shown = [&] {
            // The bank code is not read from the form. It is the lowest code among checked banks
            // with the shown name, so a saved member must carry that code.
            const Record r = d->form()->collect();
            const QString bank = r.value(u"B_NAME"_s).toString();
            const QString code =
                bank.isEmpty() ? QString()
                               : Db::main().scalar(u"SELECT MIN(B_CODE) FROM BANK WHERE B_CHECK = '1' AND B_NAME = :N"_s, {{u":N"_s, bank}}).toString();
            return QStringList{r.value(u"D_NAME_H"_s).toString(), r.value(u"D_TEL"_s).toString(), r.value(u"D_HP"_s).toString(), code, bank,
                               r.value(u"B_IDNO"_s).toString()}
                .join(u"|"_s);
        };
        // Returns the opened key, or an empty text when the list is empty, in which case the old
        // dialog is gone and later steps return "(no dialog)". The row is taken modulo the row
        // count: for example, row 37 with 12 rows opens row 1.
        const auto open = [&](int row) {
            if (d) {
                d->reject();
                delete d;
            }
            list->search();
            if (list->grid()->rowCount() == 0)
                return QString();
            row = row % list->grid()->rowCount();
            list->grid()->setCurrentRow(row);
            const QString key = list->keyOfRow(row);
            d = new MemberDialog(list.get());
            d->setup(DialogMode::Modify, key, list.get());
            // expected is keyed by the dialog's key(), the member being edited.
            QObject::connect(d, &EditDialog::stored, d, [&] {
                storedNow = true;
                ++saves;
                expected[d->key()] = shown();
            });
            d->show();
            return key;
        };
        // Checked bank names in code order, then 없는은행 and an empty name.
        QStringList banks;
        const QList<Walk::Action> actions{{u"이름"_s, 2}, {u"은행"_s, 3}, {u"전화"_s, 2}, {u"저장"_s, 3}, {u"이전/다음"_s, 2}, {u"닫고 다시"_s, 1},
                                          {u"비밀번호"_s, 3}};
        Walk::Runner r;
        r.start = [&] {
            f.start();
            guard = std::make_unique<Walk::ModalGuard>();
            banks.clear();
            for (const QVariantMap &b : Db::main().rows(u"SELECT B_NAME FROM BANK WHERE B_CHECK = '1' ORDER BY B_CODE"_s))
                banks << b.value(u"B_NAME"_s).toString();
            banks << u"없는은행"_s << QString();
            baseline = storedMembers();
            expected.clear();
            saves = 0;
            list = std::make_unique<MemberList>();
            list->show();
            open(0);
        };
        r.stop = [&] {
            delete d;
            list.reset();
            guard.reset();
            f.stop();
        };
        r.run = [&](const Walk::Step &s) -> QString {
            seen = f.cap.messages.size();
            saving = storedNow = false;
            // `d` is null after open() found an empty list.
            if (!d)
                return u"(no dialog)"_s;
            switch (s.action) {
            case 0: {
                // The names include one with a space and an empty name.
                static const char *n[] = {"김하늘", "박새롬", "이 바다", ""};
                auto *e = d->findChild<QLineEdit *>(u"edt_Name"_s);
                e->setText(QString::fromUtf8(n[s.b % 4]));
                return e->text();
            }
            case 1: {
                auto *bank = d->findChild<TComboBoxQel *>(u"cb_Bank"_s);
                bank->setEditText(banks.at(int(s.b % banks.size())));
                return bank->currentText();
            }
            case 2: {
                static const char *t[] = {"02-555-1234", "010-9999-0000", ""};
                // Odd s.a edits edt_Tel, even edits edt_Hp.
                auto *e = d->findChild<QLineEdit *>(s.a % 2 ? u"edt_Tel"_s : u"edt_Hp"_s);
                e->setText(QString::fromLatin1(t[s.b % 3]));
                return e->objectName() + u" "_s + e->text();
            }
            case 3:
                saving = true;
                // Odd s.b saves with the button, even with F2 in edt_Rem.
                if (s.b % 2)
                    QTest::mouseClick(d->findChild<QPushButton *>(u"btn_Save"_s), Qt::LeftButton);
                else
                    QTest::keyClick(d->findChild<QLineEdit *>(u"edt_Rem"_s), Qt::Key_F2);
                // For a refusal, the label carries the last message if this step added one.
                return storedNow ? u"stored "_s + d->key() : u"refused: "_s + (f.cap.messages.size() > seen ? f.cap.messages.last().text : QString());
            case 4:
                QTest::keyClick(d->findChild<QLineEdit *>(u"edt_Rem"_s), s.b % 2 ? Qt::Key_F6 : Qt::Key_F5);
                return d->key();
            case 5:
                return open(int(s.a % 50));
            case 6: {
                auto *e = d->findChild<QLineEdit *>(u"edt_Pass"_s);
                // Two of three s.b values set the long password; the third sets "ab".
                e->setText(s.b % 3 ? u"nuri1234"_s : u"ab"_s);
                return e->text();
            }
            }
            return {};
        };
        r.check = [&]() -> QString {
            if (const QString e = f.emptyMessage(seen); !e.isEmpty())
                return e;
            if (saving && !storedNow && f.cap.messages.size() == seen)
                return u"a save that stored nothing said nothing"_s;
            const QMap<QString, QString> now = storedMembers();
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                // A member not saved this walk must equal its baseline. A member in neither map
                // has an empty expected text, so any member new since the start fails.
                const QString want = expected.value(it.key(), baseline.value(it.key()));
                if (want != it.value())
                    return u"member %1 stored as %2, expected %3"_s.arg(it.key(), it.value(), want);
            }
            return {};
        };
        // Walk::walk returns an empty text when every step passed, else a failure text.
        const QString failure = Walk::walk(u"회원(HM)등록"_s, actions, 20261215, 200, r, kBudgetMs);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        qInfo("회원(HM)등록: %d saves stored", saves);
    }
};

QTEST_MAIN(TestEditWalks)
#include "tst_editwalks.moc"
