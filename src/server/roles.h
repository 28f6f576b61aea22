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

// Makes `owner` (created when missing: it logs in, no superuser) the owner
// of the connection's schema, its tables and sequences and the history's
// functions, so that neither a superuser nor the workstations hold them.
// Needs a connection that may create roles and change owners.
QStringList makeOwner(Connection &c, const QString &owner);
// What is wrong with who owns the tables: a superuser, or more than one role.
QStringList ownerNotes(const Connection &c);

// What the client role may do beyond what it needs, and what it lacks, on
// the connection's schema; empty when it is exactly right. A missing role
// is reported as such.
QStringList problems(const Connection &c, const QString &client);

// The once-at-start-up warning of a workstation connected as a superuser or
// as the owner of the tables; empty otherwise (and on SQLite).
QString connectedAsWarning(const Connection &c);

} // namespace Roles
