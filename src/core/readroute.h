#pragma once
#include "core/database.h"

// Where lists, totals and exports read: a hot standby when the settings name
// one, it can be reached and it has caught up with this workstation's last
// save; the primary otherwise. Saves, the checks inside them, procedures and
// the reads of an open document always use the primary (the main connection).
namespace ReadRoute {

bool hasStandby(const ConnectionSettings &s);
// After a commit on the primary: how far its log has come, which a standby
// must have replayed before it serves this workstation's next search.
void noteCommit(const Connection &primary);
// A connection for reading: the standby when it serves, else the primary.
Connection open(const ConnectionSettings &s, const QString &name);
// Before each search on a connection open() gave: false when another should
// be opened (the standby fell behind, or it may serve again).
bool serves(const Connection &reader);
// For the status bar: empty while reads go where the settings say.
QString notice();
// Forgets what was learnt (tests).
void reset();

} // namespace ReadRoute
