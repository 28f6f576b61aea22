/*
 * Turns any exception caught around a command into a Failure (icon, text, database flag, focus
 * column) and shows it in the matching message box. attempt runs a piece of work and yields that
 * Failure only when something was thrown.
 */
#include "kit/failure.h"

#include "core/database.h"
#include "core/fieldset.h"
#include "core/helpers.h"
#include "kit/msgbox.h"

using namespace Qt::StringLiterals;

namespace {
// An empty prefix leaves the text alone; otherwise the prefix, two CRLF line breaks, then the
// text.
QString withPrefix(const QString &prefix, const QString &text) { return prefix.isEmpty() ? text : prefix + u"\r\n\r\n"_s + text; }
} // namespace

Failure Failure::of(std::exception_ptr e, const QString &prefix)
{
    try {
        // Rethrowing lets the catch clauses below sort by type; the first matching clause wins, so
        // a more specific type must stay above a more general one.
        std::rethrow_exception(e);
    } catch (const ProcedureFailed &x) {
        return {Icon::Warning, x.text(), false};
    } catch (const StepFailed &x) {
        // StepFailed carries its own prefix, so the caller's prefix is not used here.
        return {Icon::Error, withPrefix(x.prefix(), x.text()), true};
    } catch (const DbError &x) {
        return {Icon::Error, withPrefix(prefix, x.text()), true};
    } catch (const Refused &x) {
        return {Icon::Information, x.text(), false, x.column()};
    } catch (const SaveRefused &x) {
        return {Icon::Error, withPrefix(prefix, x.message()), false};
    } catch (const ConversionError &x) {
        return {Icon::Error, x.message(), false};
    } catch (const std::exception &x) {
        // An exception not derived from std::exception is not caught here and leaves this function
        // through the rethrow.
        return {Icon::Error, withPrefix(prefix, QString::fromUtf8(x.what())), false};
    }
}

void Failure::show(const QString &caption) const
{
    switch (icon) {
    case Icon::Information: MsgBox::info(text, caption); break;
    case Icon::Warning: MsgBox::warn(text, caption); break;
    case Icon::Error: MsgBox::error(text, caption); break;
    }
}

std::optional<Failure> attempt(const std::function<void()> &work, const QString &prefix)
{
    try {
        work();
    } catch (...) {
        return Failure::of(std::current_exception(), prefix);
    }
    return std::nullopt;
}
