#pragma once
#include <QString>

// Login and password change, without widgets.
namespace LoginLogic {

enum class Result { Ok, NoId, WrongPassword, Locked };

// Checks the id and password against the members the edition lets in; on
// success fills the user fields of AppContext. A legacy row holding its
// password in the clear is accepted once and rewritten as a hash.
// Failures are counted per ID on the database: after kTries within
// kWindowMinutes the ID is refused for kLockMinutes (Locked, with the
// minutes left in `minutesLeft`), whatever is typed; a success clears the
// count.
constexpr int kTries = 5;
constexpr int kWindowMinutes = 10;
constexpr int kLockMinutes = 10;
Result login(const QString &id, const QString &password, int *minutesLeft = nullptr);
QString lockedMessage(int minutesLeft);

// The edition filter of the login statement.
QString editionFilter(const QString &loginMode);

enum class Field { None, Id, OldPassword, NewPassword };
struct ChangeOutcome
{
    bool ok = false;
    QString message;      // shown with the information icon (error icon when dbError)
    Field focus = Field::None;
    bool selectAll = false;
    bool dbError = false;
};
ChangeOutcome changePassword(const QString &id, const QString &oldPassword, const QString &newPassword);

} // namespace LoginLogic
