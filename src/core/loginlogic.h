#pragma once
#include <QString>

// Login and password change, without widgets.
namespace LoginLogic {

enum class Result { Ok, NoId, WrongPassword };

// Checks the id and password against the members the edition lets in; on
// success fills the user fields of AppContext. A legacy row holding its
// password in the clear is accepted once and rewritten as a hash.
Result login(const QString &id, const QString &password);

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
