#pragma once
#include <QString>
#include <QStringList>

class Connection;

// The two roles of a shared server: the owner holds the schema and runs
// nuri-admin; the workstations connect as the client role, which may only
// read and write the rows of the program's tables and draw from its
// sequences: no DDL, no TRUNCATE, no other schema.
namespace Roles {

QString defaultClient(); // "nuri_client"

// True for a name PostgreSQL takes unquoted (lower case letters, digits, "_").
bool validName(const QString &role);

// Creates the client role when it is missing (it logs in; its password is
// set by the administrator) and gives it exactly what it needs on the
// connection's schema, taking back anything more on it. Returns what it did.
// Throws DbError (nothing changed) when the connection may not.
QStringList grant(Connection &c, const QString &client);

// What the client role may do beyond what it needs, and what it lacks, on
// the connection's schema; empty when it is exactly right. A missing role
// is reported as such.
QStringList problems(const Connection &c, const QString &client);

// The once-at-start-up warning of a workstation connected as a superuser or
// as the owner of the tables; empty otherwise (and on SQLite).
QString connectedAsWarning(const Connection &c);

} // namespace Roles
