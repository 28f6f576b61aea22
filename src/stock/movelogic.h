#pragma once
#include "core/database.h"
#include "core/searchspec.h"
#include "core/services.h"
#include "server/stockprocs.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The rules of the member release and member return screens, without
// widgets. The two mirror each other: candidates to tick (what members
// bought and was not released yet; what was released and not returned yet),
// the batch staged and handed to the procedure in one transaction, the list
// of documents made with their lines, and deletion through the procedure.
namespace MoveLogic {

enum class Side { Release, Return };

// Criteria of the candidates by key:
//  edt_DNAME 회원명, edt_DNO 회원No, cb_DateType "1" (일자 / 출고일자) or "2"
//  (정산일자 / 최초판매일) with edt_SDate1, edt_SDate2, edt_ACCNAME 고객명,
//  edt_ACCNO 고객No, cb_Center, edt_ONO number (anywhere), edt_GoodName,
//  edt_GoodCode, cb_Delicheck 상품유형, cb_AccCheck 배송구분, cb_SellGubun
//  판매구분, cb_Sort "1" 등록순, "2" 회원순, "3" 상품순, "4" 전표순;
//  releases: chk_Sale, chk_Exchange, chk_Subst ("Y" when ticked), the
//  sources listed; returns: chk_SetSplit ("Y": set parts instead of lines),
//  and the document list's edt_RNAME2 and cb_Gyn2.
// A center user sees the own center only, a member user the own number.
Statement candidates(Side side, const CriteriaValues &values, const Dialect &d, const UserScope &scope);
// Why the candidates are not searched (no source ticked), or empty.
QString candidateRefusal(Side side, const CriteriaValues &values);

// Fields of a candidate row: its key, the quantity the user may change (and
// where it starts: what is left), the ticks of a return.
QString candidateKey(Side side);         // D_ONOSN / E_ONOSN
QString quantityField(Side side);        // D_OUTQTY / F_QTY
QString remainingField(Side side);       // D_REMAIN / E_REMAIN

// Criteria of the document list by key: edt_DNAME2, edt_DNO2, cb_DateType2
// "1" (출고일자 / 반품일자) or "2" (요청일), edt_SDate3, edt_SDate4,
// edt_ACCNAME2, edt_ACCNO2, cb_Center2, edt_ONO2, edt_GoodName2 (releases:
// any line), edt_RNAME2, cb_Delicheck2, cb_AccCheck2, cb_Gyn2 "1" 미발행 / "2"
// 발행완료, cb_State2 "1" requests, "2" unconfirmed requests, "3" confirmed
// requests, "4" own documents, cb_Kind2 (returns: 반품구분), cb_Sort2 "1"
// 등록순 / "2" 회원순.
Statement documents(Side side, const CriteriaValues &values, const Dialect &d, const UserScope &scope);
// The lines of a document, with their origin and kind names.
Statement lines(Side side, const QString &no);

// What a release or return is made with besides the ticked rows.
struct Options
{
    QString date;        // YYYYMMDD
    QString parcelTerms; // "P" 선불 / "A" 후불
    QString remark;
    QString kind;        // returns: "05", "06", "07"
    bool toHeadOffice = false;
    bool setParts = false; // returns: the rows are set parts
    QString user, center;
};

struct Ticked
{
    int row;
    QVariantMap values;
};

// The first ticked row that cannot go (a quantity above what is left, or
// none at all), or a remark that does not fit; empty `text` when all can.
struct Refusal
{
    QString text;
    int row = -1;        // the row to focus
    QString field;       // or the field
};
Refusal check(Side side, const QList<Ticked> &ticked, const Options &o);

// The staged row of a ticked one (TEMP_CHULGO columns without the batch key
// and number).
QVariantMap stagedRow(Side side, const QVariantMap &row, const Options &o);

// How a step ended: its message and icon for the screen.
struct Result
{
    enum class Icon { None, Info, Warning, Error };
    bool ok = true;
    QString message;
    Icon icon = Icon::None;
};

// The endings of a failed step the stock screens share: the transaction
// rolled back, then `prefix` + two line breaks + the database's text (error
// icon), or "프로시져실행 실패" with the procedure's reason on a second line
// (warning icon).
Result failed(Connection &c, const QString &prefix, const DbError &e);
Result procedureFailed(Connection &c, const Procedures::Outcome &o);

// The key of a batch of staged rows, with the batch's transaction begun
// (drawn and committed first on PostgreSQL, inside the transaction on
// SQLite). Throws DbError; the transaction is open only when it returns.
QString beginBatch(Connection &c);

// A quantity to release, return or receive: a whole number above 0 within
// 32 bits, else "수량을 정확히 입력하세요.".
QString wholeQuantityRefusal(const QVariant &typed, qint64 *qty = nullptr);

// 직접출고/본사출고, 반품/반품요청: the batch key, then in one transaction the
// staged rows, the procedure (and for a release to head office PR_ORDERIN),
// the commit. A failed step rolls everything back.
Result run(Connection &c, Side side, const QList<Ticked> &ticked, const Options &o);

// A document of the list and whether head office has confirmed it.
struct DocRef
{
    QString no;
    bool confirmed = false;
};
QString deleteQuestion(int count, int confirmed);
// Deletes the documents not confirmed, in one transaction.
Result remove(Connection &c, Side side, const QList<DocRef> &docs);

// The member return kinds ("05", "06", "07", newest code first), `first`
// (e.g. "전체") before them with an empty key when given.
CodeList returnKinds(const Connection &c, const QString &first = {});

// The texts of the side ("출고"/"반품" words in messages).
QString noneTicked(Side side);     // "출고할 자료를 선택하세요."
QString tooMany(Side side);        // "미출고된 수량보다 ..."

} // namespace MoveLogic
