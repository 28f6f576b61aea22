#pragma once
#include <QString>
#include <exception>
#include <functional>
#include <optional>

// How a command's failure is told: every exception the program's work can
// raise, mapped once to the message and icon the user sees.
struct Failure
{
    enum class Icon { Information, Warning, Error };
    Icon icon = Icon::Error;
    QString text;
    // A database error (the transaction's end may be unknown) rather than a
    // refusal or a procedure's result.
    bool database = false;
    // A refusal about one field: the column to focus.
    QString column;

    // `prefix` names the operation ("등록 실패", "수정 실패", "삭제 실패"); it
    // stands before a database error's text, separated by two line breaks.
    static Failure of(std::exception_ptr e, const QString &prefix);
    void show(const QString &caption) const;
};

// Runs `work`; nothing when it went through, else what went wrong.
std::optional<Failure> attempt(const std::function<void()> &work, const QString &prefix);
