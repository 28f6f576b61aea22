#pragma once
#include "core/database.h"
#include "core/searchspec.h"

#include <QString>
#include <QStringList>

// The rules of member registration, without widgets.
namespace MemberLogic {

struct Member
{
    QString no, name, idno, recommenderNo, recommenderName, center, centerName, jicCode, jicName;
    QString date, male = QStringLiteral("1"), post, addr1, addr2, tel, hp, bankCode, bankName, bankNo, bankOwner;
    QString uid, password; // password as typed; empty in modify mode keeps the stored one
    QString birthIs = QStringLiteral("1"), birth, email, useYn = QStringLiteral("Y"), rem;
    QString coId, coName, coCap, coAddr, coUptae, coJong, coIdate;
};

// The member list's search: members only, never the company member 10000.
SearchSpec listSpec();

// Largest numeric member number plus one, five digits (10001 for the first).
QString proposeNumber(const Connection &c);

// "%s(%s) - %s" lines of the members holding a resident number (other than `ownNo`).
QStringList residentHolders(const Connection &c, const QString &idno, const QString &ownNo);

// "1" male when the first digit after the hyphen is 1, else "2".
QString genderOf(const QString &maskedIdno);
// YYYY/MM/DD from the first six digits (a year below 30 is 20xx).
QString birthdayOf(const QString &maskedIdno);

// Field widths in CP949 bytes: the message for the first value that does not fit, or empty.
QString widthProblem(const Member &m, QString *field = nullptr);

// Writes the member (mode 0 insert with a fresh number, taken again if another
// workstation took it meanwhile; mode 1 update) inside the caller's transaction.
// A rename refreshes the copies of the name in the rows that point to the member.
// Returns the number saved.
QString save(Connection &c, Member m, int mode, const QString &loadedName, const QString &userNo);

// Why a member cannot be deleted (sales, center head, recommended others), or empty.
QString deleteRefusal(const Connection &c, const QString &no);
// Deletes the member, inside the caller's transaction.
void remove(Connection &c, const QString &no);

} // namespace MemberLogic
