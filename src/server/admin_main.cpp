// nuri-admin: sets up the program's database from the command line.
#include "core/database.h"
#include "core/settings.h"
#include "backup.h"
#include "dataimport.h"
#include "demodata.h"
#include "pooler.h"
#include "roles.h"
#include "schema/schema.h"
#include "setup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QFileInfo>
#include <QTextStream>

namespace {

// One stdout stream, made on the first call and shared by every later one. As a function-local
// static it is destroyed, and its buffer flushed, when main returns.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// The stderr counterpart. It keeps its own buffer, so text written to out() and err() is not
// ordered between the two streams.
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    // Built first, because QCommandLineParser::process below reads the arguments through the
    // application object.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nurisales"));
    QCoreApplication::setOrganizationName(QStringLiteral("Nuri"));

    // The description is only what --help and helpText() show; the commands themselves are picked
    // by the string comparisons below.
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Database set-up for 누리판매망.\n\n"
        "Commands:\n"
        "  init         create the schema, or add what is missing (safe to run again);\n"
        "               on a server also the client role and its grants (see grant)\n"
        "  grant        give the client role (--client-role) exactly what workstations\n"
        "               need on the schema: read and write rows, use its sequences\n"
        "  demo         load the demo data into an empty database\n"
        "  check        report differences between the database and the program,\n"
        "               and a client role with more or fewer rights than it needs\n"
        "  generate     add a large data set for benchmarks (see --members, --customers, --lines)\n"
        "  catalogue    add a large catalogue for benchmarks (see --products, --centers, --prices)\n"
        "  ddl          print the CREATE statements for the chosen engine\n"
        "  backup FILE  copy the embedded database into FILE (safe while the program runs)\n"
        "  restore FILE replace the embedded database's content with the copy in FILE\n"
        "               (checked first; a damaged copy changes nothing)\n"
        "  import DIR   load the old server's tables from DIR/TABLE.csv into empty tables\n"
        "               (UTF-8, UTF-16 or CP949; every row checked, all or nothing)\n"
        "  export DIR   write every table that has rows as DIR/TABLE.csv (UTF-8)\n"
        "  pgbouncer-ini  print a PgBouncer configuration (transaction pooling) for\n"
        "               the server (see --listen-port, --pool-size, --auth-file)\n\n"
        "A server's database is copied with pg_dump (see the README)."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("command"), QStringLiteral("init | grant | demo | check | generate | catalogue | ddl | backup | restore | import | export | pgbouncer-ini"));
    // Optional second positional; whether it is required is decided by the count check after
    // process.
    p.addPositionalArgument(QStringLiteral("file"), QStringLiteral("backup, restore: the copy; import, export: the folder"), QStringLiteral("[file]"));
    // An option with a fourth entry has a default that value() returns when the option is absent,
    // yet isSet() stays false for it. That is why the profile is chosen by --sqlite and --pg-host,
    // which have none, and not by --pg-port.
    p.addOptions({
        {QStringLiteral("config"), QStringLiteral("settings file (default: the user's nurisales.ini)"), QStringLiteral("file")},
        {QStringLiteral("sqlite"), QStringLiteral("use this SQLite database file"), QStringLiteral("file")},
        {QStringLiteral("pg-host"), QStringLiteral("PostgreSQL host or socket folder"), QStringLiteral("host")},
        {QStringLiteral("pg-port"), QStringLiteral("PostgreSQL port"), QStringLiteral("port"), QStringLiteral("5432")},
        {QStringLiteral("pg-database"), QStringLiteral("PostgreSQL database"), QStringLiteral("name"), QStringLiteral("nuri")},
        {QStringLiteral("pg-user"), QStringLiteral("PostgreSQL user"), QStringLiteral("user"), QStringLiteral("nuri")},
        {QStringLiteral("pg-schema"), QStringLiteral("PostgreSQL schema (search path)"), QStringLiteral("schema")},
        {QStringLiteral("pg-sslmode"), QStringLiteral("PostgreSQL TLS: disable, prefer, require, verify-full"), QStringLiteral("mode"), QStringLiteral("prefer")},
        {QStringLiteral("pg-sslrootcert"), QStringLiteral("certificate of the authority that signed the server's"), QStringLiteral("file")},
        {QStringLiteral("client-role"), QStringLiteral("the role workstations connect as (default: the settings' [postgres] clientRole, else nuri_client)"), QStringLiteral("role")},
        {QStringLiteral("owner-role"), QStringLiteral("init: make this role (no superuser) the owner of the schema, its tables and functions"), QStringLiteral("role")},
        {QStringLiteral("members"), QStringLiteral("generate: members"), QStringLiteral("n"), QStringLiteral("200000")},
        {QStringLiteral("customers"), QStringLiteral("generate: customers"), QStringLiteral("n"), QStringLiteral("50000")},
        {QStringLiteral("lines"), QStringLiteral("generate: sale lines"), QStringLiteral("n"), QStringLiteral("2000000")},
        {QStringLiteral("products"), QStringLiteral("catalogue: products"), QStringLiteral("n"), QStringLiteral("20000")},
        {QStringLiteral("centers"), QStringLiteral("catalogue: centers"), QStringLiteral("n"), QStringLiteral("300")},
        {QStringLiteral("prices"), QStringLiteral("catalogue: center supply prices"), QStringLiteral("n"), QStringLiteral("1000000")},
        {QStringLiteral("listen-addr"), QStringLiteral("pgbouncer-ini: addresses the pooler listens on (empty: its socket only)"), QStringLiteral("addr"), QStringLiteral("*")},
        {QStringLiteral("listen-port"), QStringLiteral("pgbouncer-ini: the pooler's port"), QStringLiteral("port"), QStringLiteral("6432")},
        {QStringLiteral("socket-dir"), QStringLiteral("pgbouncer-ini: the folder of the pooler's unix socket"), QStringLiteral("dir")},
        {QStringLiteral("pool-size"), QStringLiteral("pgbouncer-ini: server connections in all"), QStringLiteral("n"), QStringLiteral("20")},
        {QStringLiteral("max-clients"), QStringLiteral("pgbouncer-ini: workstation connections in all"), QStringLiteral("n"), QStringLiteral("2000")},
        {QStringLiteral("auth-type"), QStringLiteral("pgbouncer-ini: how the pooler checks a login"), QStringLiteral("type"), QStringLiteral("scram-sha-256")},
        {QStringLiteral("auth-file"), QStringLiteral("pgbouncer-ini: the pooler's list of logins"), QStringLiteral("file"), QStringLiteral("/etc/pgbouncer/userlist.txt")},
    });
    // process() handles --help itself and ends the program on an unknown option, so the code below
    // sees only parsed input.
    p.process(app);
    const QStringList args = p.positionalArguments();
    const bool withFile = !args.isEmpty() && (args.first() == QLatin1String("backup") || args.first() == QLatin1String("restore"));
    const bool withFolder = !args.isEmpty() && (args.first() == QLatin1String("import") || args.first() == QLatin1String("export"));
    // backup, restore, import and export take exactly two positionals, every other command exactly
    // one. For example, "backup" alone gives 1 != 2 and "init x" gives 2 != 1; both print the help
    // and exit with 2, as does no argument at all.
    if (args.size() != (withFile || withFolder ? 2 : 1)) {
        err() << p.helpText();
        return 2;
    }
    const QString cmd = args.first();

    ConnectionSettings cs;
    // Empty unless --client-role is given, since that option has no default.
    QString clientRole = p.value(QStringLiteral("client-role"));
    // --sqlite wins over --pg-host when both are given; with neither, the settings file decides.
    if (p.isSet(QStringLiteral("sqlite"))) {
        cs.profile = QStringLiteral("sqlite");
        // Made absolute against the current folder, so the paths printed after backup or restore
        // are full ones.
        cs.sqlitePath = QFileInfo(p.value(QStringLiteral("sqlite"))).absoluteFilePath();
    } else if (p.isSet(QStringLiteral("pg-host"))) {
        cs.profile = QStringLiteral("postgres");
        cs.host = p.value(QStringLiteral("pg-host"));
        cs.port = p.value(QStringLiteral("pg-port")).toInt();
        cs.database = p.value(QStringLiteral("pg-database"));
        cs.user = p.value(QStringLiteral("pg-user"));
        cs.schema = p.value(QStringLiteral("pg-schema"));
        cs.sslMode = p.value(QStringLiteral("pg-sslmode"));
        cs.sslRootCert = p.value(QStringLiteral("pg-sslrootcert"));
        // The password never goes on the command line.
        cs.password = qEnvironmentVariable("NURI_PG_PASSWORD");
    } else {
        const QString path = AppSettings::filePath(p.value(QStringLiteral("config")));
        AppSettings::ensureExists(path, QCoreApplication::applicationDirPath());
        AppSettings settings(path);
        // A settings problem stops the tool with exit code 1 before any connection is tried.
        if (const QString problem = settings.problem(); !problem.isEmpty()) {
            err() << "error: " << problem << "\n";
            return 1;
        }
        // Moving secrets yields only a note on stderr; the run goes on.
        if (const QString notice = settings.moveSecretsToStore(); !notice.isEmpty())
            err() << "note: " << notice << "\n";
        cs = settings.connection();
        // The command-line role wins. The settings' postgres/clientRole is read only when the
        // option was empty, with Roles::defaultClient() as its fallback.
        if (clientRole.isEmpty())
            clientRole = settings.value(QStringLiteral("postgres/clientRole"), Roles::defaultClient());
    }
    // Also covers the --sqlite and --pg-host paths, which never read the settings, and an empty
    // settings value.
    if (clientRole.isEmpty())
        clientRole = Roles::defaultClient();
    // Only the postgres profile counts as a server; it gates pgbouncer-ini, grant and the role
    // steps of init and check.
    const bool server = cs.profile == QLatin1String("postgres");

    // Handled before any connection is opened: the configuration is built from the settings and
    // options alone and printed to stdout.
    if (cmd == QLatin1String("pgbouncer-ini")) {
        if (!server) {
            err() << "error: pgbouncer-ini is for a PostgreSQL server (--pg-host, or [database] profile=postgres)\n";
            return 2;
        }
        Pooler::Options o;
        o.listenAddr = p.value(QStringLiteral("listen-addr"));
        o.socketDir = p.value(QStringLiteral("socket-dir"));
        o.authType = p.value(QStringLiteral("auth-type"));
        o.authFile = p.value(QStringLiteral("auth-file"));
        bool okPort = false, okPool = false, okClients = false;
        o.listenPort = p.value(QStringLiteral("listen-port")).toInt(&okPort);
        o.poolSize = p.value(QStringLiteral("pool-size")).toInt(&okPool);
        o.maxClients = p.value(QStringLiteral("max-clients")).toInt(&okClients);
        // toInt(&ok) rejects text that is not a whole number, and the > 0 tests reject 0 and
        // negatives. For example, --pool-size 0 parses with ok true but still exits with 2.
        if (!okPort || !okPool || !okClients || o.listenPort <= 0 || o.poolSize <= 0 || o.maxClients <= 0) {
            err() << "error: --listen-port, --pool-size and --max-clients take whole numbers above 0\n";
            return 2;
        }
        out() << Pooler::bouncerIni(cs, o);
        return 0;
    }

    if (cmd == QLatin1String("ddl")) {
        // Needs no connection. Any profile other than postgres is treated as SQLite, and each
        // statement is printed with a closing semicolon.
        const Dialect d(cs.profile == QLatin1String("postgres") ? Dialect::Kind::PostgreSQL : Dialect::Kind::SQLite);
        for (const QString &s : Schema::createStatements(d))
            out() << s << ";\n";
        return 0;
    }

    // backup and restore work on the SQLite file directly, without Connection::open; a server
    // profile exits with 2.
    if (withFile) {
        if (cs.profile != QLatin1String("sqlite")) {
            err() << "error: " << cmd << " is for the embedded database; copy a server's with pg_dump (see the README)\n";
            return 2;
        }
        // Resolved against the current folder, so the messages name the full path.
        const QString file = QFileInfo(args.at(1)).absoluteFilePath();
        try {
            if (cmd == QLatin1String("backup")) {
                Backup::save(cs.sqlitePath, file);
                out() << "copied " << cs.sqlitePath << " to " << file << " (checked)\n";
            } else {
                Backup::restore(file, cs.sqlitePath);
                out() << "restored " << cs.sqlitePath << " from " << file << "\n";
            }
        } catch (const DbError &e) {
            err() << "error: " << e.text() << "\n";
            return 1;
        }
        return 0;
    }

    try {
        // Every remaining command, an unknown one included, opens the database first. A misspelt
        // command therefore meets a connection failure before its own check at the end.
        Connection c = Connection::open(cs, QStringLiteral("admin"));
        // the change history names the tool and the machine it ran on
        c.setActor({QStringLiteral("nuri-admin"), {}, {}, {}, QSysInfo::machineHostName()});
        // Times the command for the closing "done in" line.
        QElapsedTimer t;
        t.start();
        if (cmd == QLatin1String("init")) {
            out() << Schema::ensure(c).summary() << "\n";
            // Ownership is handed over before the grants, and only on a server with --owner-role
            // given.
            if (server && p.isSet(QStringLiteral("owner-role")))
                for (const QString &s : Roles::makeOwner(c, p.value(QStringLiteral("owner-role"))))
                    out() << s << "\n";
            // A grant failure inside init is reported on stdout as a note, and init still ends
            // with exit code 0. The grant command below lets the same failure reach the outer
            // catch and exit with 1.
            if (server) {
                // a role the owner may not create is a note: an administrator makes it, then runs grant
                try {
                    for (const QString &s : Roles::grant(c, clientRole))
                        out() << s << "\n";
                } catch (const DbError &e) {
                    out() << "note: client role " << clientRole << " not granted: " << e.text() << "\n";
                }
            }
        } else if (cmd == QLatin1String("grant")) {
            if (!server) {
                err() << "error: grant is for a server's database; the embedded file has no roles\n";
                return 2;
            }
            for (const QString &s : Roles::grant(c, clientRole))
                out() << s << "\n";
        } else if (cmd == QLatin1String("demo")) {
            // Schema::ensure runs first so demo works on an empty database; its summary is not
            // printed here.
            Schema::ensure(c);
            DemoData::load(c);
            out() << "demo data loaded\n";
        } else if (cmd == QLatin1String("check")) {
            QStringList problems = Schema::check(c);
            // Role rights are checked only when the schema has no problems, so schema differences
            // are reported first.
            if (server && problems.isEmpty())
                problems << Roles::problems(c, clientRole);
            for (const QString &s : problems)
                out() << s << "\n";
            if (server)
                for (const QString &s : Roles::ownerNotes(c))
                    out() << "note: " << s << "\n";
            // check returns directly with 0 or 1, so it never prints the "done in" line; any
            // listed problem gives exit code 1.
            if (problems.isEmpty())
                out() << "schema version " << Schema::currentVersion() << ": complete\n";
            return problems.isEmpty() ? 0 : 1;
        } else if (cmd == QLatin1String("import")) {
            // r.loaded picks both the stream for the report and the outcome: stdout and carry on,
            // or stderr and exit 1.
            const DataImport::Report r = DataImport::importFolder(c, QFileInfo(args.at(1)).absoluteFilePath());
            (r.loaded ? out() : err()) << r.text() << "\n";
            if (!r.loaded)
                return 1;
        } else if (cmd == QLatin1String("export")) {
            const QString dir = QFileInfo(args.at(1)).absoluteFilePath();
            // Prints one path for each table name that exportFolder returns.
            for (const QString &t : DataImport::exportFolder(c, dir))
                out() << dir << "/" << t << ".csv\n";
        } else if (cmd == QLatin1String("generate")) {
            // Counts come from the options, with defaults such as 200000 members and 2000000 sale
            // lines.
            DemoData::Scale s;
            s.members = p.value(QStringLiteral("members")).toInt();
            s.customers = p.value(QStringLiteral("customers")).toInt();
            s.saleLines = p.value(QStringLiteral("lines")).toInt();
            DemoData::generateLarge(c, s);
        } else if (cmd == QLatin1String("catalogue")) {
            DemoData::CatalogueScale s;
            s.products = p.value(QStringLiteral("products")).toInt();
            s.centers = p.value(QStringLiteral("centers")).toInt();
            // --prices feeds the overrides count.
            s.overrides = p.value(QStringLiteral("prices")).toInt();
            DemoData::generateCatalogue(c, s);
        } else {
            err() << "unknown command: " << cmd << "\n";
            return 2;
        }
        // Milliseconds are divided by 1000 and shown with one decimal, so 1234 ms prints "done in
        // 1.2 s".
        out() << QStringLiteral("done in %1 s\n").arg(t.elapsed() / 1000.0, 0, 'f', 1);
        c.close();
    } catch (const DbError &e) {
        err() << "error: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
