#pragma once
#include "core/database.h"
#include "core/fieldset.h"
#include "core/searchspec.h"

// The rules of 회원정보 without widgets.
namespace MemberInfoLogic {

// A member (D_GUBUN "2") by number: its particulars as shown (D_DATE as
// YYYY/MM/DD), empty when there is no such member.
Record loadMember(const Connection &c, const QString &no);

// The members a member recommended, by number; nothing for no member.
Statement recommended(const QString &no);

} // namespace MemberInfoLogic
