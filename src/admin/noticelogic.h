#pragma once
#include "core/database.h"
#include "core/searchspec.h"

// Notices of head office: which are due today for the edition, and their
// attachments.
namespace NoticeLogic {

// Today's notices of the edition, newest first, with their attachment count (CNT).
Statement todays(const Dialect &d, const QString &loginMode);
// The attachments of a notice.
Statement attachments(const QVariant &noticeKey);
// How many notices marked for showing at start-up are due today.
int dueCount(const Connection &c, const QString &loginMode);

} // namespace NoticeLogic
