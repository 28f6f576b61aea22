#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;

namespace DemoData {

// A login of the demo data: id and password as typed at the login dialog.
struct DemoLogin
{
    QString memberNo;
    QString id;
    QString password;
    QString center;
    QString role;
};

// The logins the demo data creates (printed in the README).
QList<DemoLogin> logins();

// Fills an empty database with the demo data set, in one transaction.
// `today` anchors all dates (sales of the last six months and so on).
// Refuses (throws DbError) when the database already holds members.
// `progress` hears the share done (0 to 100) after each part.
void load(Connection &c, const QDate &today = QDate::currentDate(), const std::function<void(int percent)> &progress = {});

struct Scale
{
    int members = 200000;
    int customers = 50000;
    int saleLines = 2000000;
};

// Adds a large data set for benchmarks on top of the demo data: members with a
// recommender tree, customers and sales with lines. Reports progress on stderr.
void generateLarge(Connection &c, const Scale &scale, const QDate &today = QDate::currentDate());
// The settlement part of it (generateLarge runs it): 24 closed monthly
// periods before the demo's six, as many commission entries as sale lines
// (four per settled member), each member's settlement row and points.
void generateSettlement(Connection &c, const Scale &scale, const QDate &today = QDate::currentDate());

struct CatalogueScale
{
    int products = 20000;
    int centers = 300;
    int overrides = 1000000; // center prices, spread evenly over the centers
};

// Adds a large catalogue for benchmarks on top of the demo data: products
// (codes after the largest one), centers (codes from 1001) and their supply
// prices. Checked first, written in one transaction.
void generateCatalogue(Connection &c, const CatalogueScale &scale, const QDate &today = QDate::currentDate());

struct OrderScale
{
    int centers = 500;
    int lines = 1000000; // order lines, four or so per order
};

// Adds center orders for benchmarks on top of the demo data: centers (codes
// from 2001) recommending one another (C_SNO) under managing centers and
// branches (C_JUNGCD, C_JISACD), and their orders of the last year, most of
// them approved. Checked first, written in one transaction.
void generateOrders(Connection &c, const OrderScale &scale, const QDate &today = QDate::currentDate());

} // namespace DemoData
