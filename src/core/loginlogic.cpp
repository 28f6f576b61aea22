#include "core/loginlogic.h"

#include "core/appcontext.h"
#include "core/database.h"
#include "core/password.h"

#include <QSqlQuery>

namespace LoginLogic {

QString editionFilter(const QString &loginMode)
{
    if (loginMode == QLatin1String("0"))
        return QStringLiteral(" D_GUBUN = '0' ");
    if (loginMode == QLatin1String("1"))
        return QStringLiteral(" D_GUBUN = '2' AND D_JICCODE >= '20' ");
    return QStringLiteral(" D_GUBUN = '2' AND D_JICCODE = '10' ");
}

Result login(const QString &id, const QString &password)
{
    Connection &c = Db::main();
    AppContextData &ctx = AppContext();
    QSqlQuery q = c.exec(QStringLiteral("SELECT A.* FROM DISTRIBU A WHERE D_DELETE = 'N' AND D_USEYN = 'Y' AND A.D_UID = :CD AND ")
                             + editionFilter(ctx.LoginMode),
                         {{QStringLiteral(":CD"), id}});
    if (!q.next())
        return Result::NoId;
    const QString stored = q.value(QStringLiteral("D_PASS")).toString();
    bool upgrade = false;
    if (!Password::verify(password, stored, &upgrade))
        return Result::WrongPassword;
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
