#include "core/loginlogic.h"

#include "core/appcontext.h"
#include "core/database.h"
#include "core/password.h"

#include <QSqlQuery>
#include <cmath>

namespace LoginLogic {

QString editionFilter(const QString &loginMode)
{
    if (loginMode == QLatin1String("0"))
        return QStringLiteral(" D_GUBUN = '0' ");
    if (loginMode == QLatin1String("1"))
        return QStringLiteral(" D_GUBUN = '2' AND D_JICCODE >= '20' ");
    return QStringLiteral(" D_GUBUN = '2' AND D_JICCODE = '10' ");
}

namespace {

// One more failure of `id` at `now`: a count older than the window starts
// again; the last allowed failure locks the ID. One transaction, so that
// workstations failing together count each failure once.
void noteFailure(Connection &c, const QString &id, double now)
{
    inTransaction(c, [&] {
        c.exec(QStringLiteral("INSERT INTO LOGIN_FAIL (L_UID, L_COUNT, L_FIRST, L_UNTIL) VALUES (:ID, 0, :NOW, 0) ON CONFLICT (L_UID) DO NOTHING"),
               {{QStringLiteral(":ID"), id}, {QStringLiteral(":NOW"), now}});
        const double windowStart = now - kWindowMinutes * 60;
        c.exec(QStringLiteral("UPDATE LOGIN_FAIL SET L_COUNT = CASE WHEN L_FIRST < :START THEN 1 ELSE L_COUNT + 1 END, "
                              "L_FIRST = CASE WHEN L_FIRST < :START THEN :NOW ELSE L_FIRST END WHERE L_UID = :ID"),
               {{QStringLiteral(":ID"), id}, {QStringLiteral(":START"), windowStart}, {QStringLiteral(":NOW"), now}});
        c.exec(QStringLiteral("UPDATE LOGIN_FAIL SET L_UNTIL = :UNTIL WHERE L_UID = :ID AND L_COUNT >= :TRIES"),
               {{QStringLiteral(":ID"), id}, {QStringLiteral(":UNTIL"), now + kLockMinutes * 60}, {QStringLiteral(":TRIES"), kTries}});
    });
}

} // namespace

QString lockedMessage(int minutesLeft)
{
    return QStringLiteral("로그인에 %1번 실패하여 이 아이디는 %2분 동안 로그인할 수 없습니다.\r%3분 뒤에 다시 하십시오.")
        .arg(kTries)
        .arg(kLockMinutes)
        .arg(minutesLeft);
}

Result login(const QString &id, const QString &password, int *minutesLeft)
{
    Connection &c = Db::main();
    AppContextData &ctx = AppContext();
    // the database's clock: every workstation counts on the same one
    const double now = c.scalar(QStringLiteral("SELECT ") + c.dialect().epochSeconds()).toDouble();
    const double until = c.scalar(QStringLiteral("SELECT L_UNTIL FROM LOGIN_FAIL WHERE L_UID = :ID"), {{QStringLiteral(":ID"), id}}).toDouble();
    if (until > now) {
        if (minutesLeft)
            *minutesLeft = int(std::ceil((until - now) / 60));
        return Result::Locked;
    }
    QSqlQuery q = c.exec(QStringLiteral("SELECT A.* FROM DISTRIBU A WHERE D_DELETE = 'N' AND D_USEYN = 'Y' AND A.D_UID = :CD AND ")
                             + editionFilter(ctx.LoginMode),
                         {{QStringLiteral(":CD"), id}});
    if (!q.next()) {
        q.finish();
        noteFailure(c, id, now);
        return Result::NoId;
    }
    const QString stored = q.value(QStringLiteral("D_PASS")).toString();
    bool upgrade = false;
    if (!Password::verify(password, stored, &upgrade)) {
        q.finish();
        noteFailure(c, id, now);
        return Result::WrongPassword;
    }
    const QString no = q.value(QStringLiteral("D_NO")).toString();
    ctx.UserNo = no;
    ctx.UserId = q.value(QStringLiteral("D_UID")).toString();
    ctx.UserName = q.value(QStringLiteral("D_NAME_H")).toString();
    ctx.UserCenter = q.value(QStringLiteral("D_CENTER")).toString();
    ctx.LoggedIn = QStringLiteral("Y");
    ctx.UserMobile = q.value(QStringLiteral("D_HP")).toString();
    if (ctx.LoginMode >= QLatin1String("1"))
        ctx.CompanyName = q.value(QStringLiteral("D_CENAME")).toString();
    if (ctx.LoginMode >= QLatin1String("2"))
        ctx.CompanyName += QLatin1Char('(') + ctx.UserName + QLatin1Char(')');
    q.finish();
    if (upgrade)
        c.exec(QStringLiteral("UPDATE DISTRIBU SET D_PASS = :H WHERE D_NO = :NO AND D_PASS = :OLD"),
               {{QStringLiteral(":H"), Password::hash(password)}, {QStringLiteral(":NO"), no}, {QStringLiteral(":OLD"), stored}});
    c.exec(QStringLiteral("DELETE FROM LOGIN_FAIL WHERE L_UID = :ID"), {{QStringLiteral(":ID"), id}});
    return Result::Ok;
}

ChangeOutcome changePassword(const QString &id, const QString &oldPassword, const QString &newPassword)
{
    ChangeOutcome o;
    auto fail = [&](const QString &m, Field f, bool sel = false) {
        o.message = m;
        o.focus = f;
        o.selectAll = sel;
        return o;
    };
    if (id.isEmpty())
        return fail(QStringLiteral("아이디를 입력하세요."), Field::Id);
    if (id != AppContext().UserId)
        return fail(QStringLiteral("로그인한 아이디를 잘못 입력하였습니다."), Field::Id);
    if (oldPassword.isEmpty())
        return fail(QStringLiteral("이전 비밀번호를 입력하세요."), Field::OldPassword);
    if (newPassword.isEmpty())
        return fail(QStringLiteral("새 비밀번호를 입력하세요."), Field::NewPassword);
    Connection &c = Db::main();
    QList<QPair<QString, QString>> rows; // D_NO, D_PASS of the active rows with the id
    {
        QSqlQuery q = c.exec(QStringLiteral("SELECT D_NO, D_PASS FROM DISTRIBU A WHERE D_USEYN = 'Y' AND A.D_UID = :id"),
                             {{QStringLiteral(":id"), id}});
        while (q.next())
            rows << qMakePair(q.value(0).toString(), q.value(1).toString());
    }
    if (rows.isEmpty())
        return fail(QStringLiteral("아이디가 없습니다."), Field::Id, true);
    if (!Password::verify(oldPassword, rows.first().second))
        return fail(QStringLiteral("이전 비밀번호가 틀립니다."), Field::OldPassword, true);
    try {
        // Every active row with that id and that old password gets the new
        // one, all of them or none.
        const QString hash = Password::hash(newPassword);
        inTransaction(c, [&] {
            for (const auto &r : rows)
                if (Password::verify(oldPassword, r.second))
                    c.exec(QStringLiteral("UPDATE DISTRIBU SET D_PASS = :D_PASS2 WHERE D_NO = :NO AND D_PASS = :D_PASS"),
                           {{QStringLiteral(":D_PASS2"), hash}, {QStringLiteral(":NO"), r.first}, {QStringLiteral(":D_PASS"), r.second}});
        });
    } catch (const DbError &e) {
        o.dbError = true;
        o.message = QStringLiteral("수정 실패\r\n\r\n") + e.text();
        return o;
    }
    o.ok = true;
    o.message = QStringLiteral("비밀번호가 변경되었습니다.");
    return o;
}

} // namespace LoginLogic
