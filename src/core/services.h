#pragma once
#include "core/database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Data services every screen uses: transactions on the shared connection,
// duplicate checks, rights, running document numbers, code lists and the
// code look-ups that settle silently on a unique match or ask a picker.
namespace Services {

void BeginWork();
void CommitWork();
void RollbackWork();

// What a duplicate check looks at: the resident number ("DT_IDNO") or the
// login id ("DT_UID") of the members.
enum class DuplicateKind { ResidentNo, LoginId };

// True when another member already holds `value`. Empty value: false without
// asking the database.
bool IsDuplicate(const Connection &c, DuplicateKind kind, const QString &ownKey, const QString &value);
bool IsDuplicate(DuplicateKind kind, const QString &ownKey, const QString &value);
// By the kind's name ("DT_IDNO", "DT_UID"); any other name: false.
bool IsDuplicate(const QString &kind, const QString &ownKey, const QString &value);

// Six "Y"/"N" flags: search/view, new, modify, delete, print, export.
QString AccessRights(const QString &userNo, const QString &screen);

// Next running number of a document kind ("SA", "OR", "JJ") for a day YYMMDD.
// Without `reserve` it only previews; with it the number is taken by one
// atomic statement, so two workstations never get the same number.
int NextVoucherNo(const QString &kind, const QString &day, bool reserve = false);
int NextVoucherNo(const Connection &c, const QString &kind, const QString &day, bool reserve);

// The key of a batch of staged rows (TEMP_CHULGO): the server's date
// (YYYYMMDD) and the day's running number of nine digits, 17 digits that no
// other workstation ever gets. Draw it before the batch's transaction: the
// number is taken and committed at once, so no workstation waits for
// another's batch.
QString BatchKey(const Connection &c);

// The caption of a screen in the registry (TPROGRAM_CEN), by window name.
QString ScreenCaption(const QString &windowName);

// Codes computed from the largest one (member, product and center numbers)
// are handed out one workstation at a time: the counter row "DN"/`what` is
// locked until the caller's transaction ends, so the code read next is not
// taken by anyone else meanwhile.
void SerializeNumbering(const Connection &c, const QString &what);

// Inserts a row keyed by a number drawn from the largest one, inside the
// caller's transaction: numbering serialized on `what`, the number drawn by
// `propose`, the row written by `insert`. A row written outside the program
// that already holds the number makes it draw the next (three tries); any
// other failure is the insert's own error. Returns the number used.
QString InsertNumbered(Connection &c, const QString &what, const QString &table, const QString &keyColumn,
                       const std::function<QString()> &propose, const std::function<void(const QString &)> &insert);

// The key of a name typed into a keyed combo: the current key while its name
// (`nameSql` with :K) still reads so, else the first key of the name (`sql`
// with :N); empty when no row has that name.
QString KeyOfName(const Connection &c, const QString &sql, const QString &currentKey, const QString &name, const QString &nameSql);

// Code lists for combo boxes; `firstItem` (e.g. "전체") goes first with an empty key.
void LoadCodeGroup(const QString &firstItem, const QString &group, QStringList &items, QStringList &keys);
void LoadCenters(const QString &firstItem, QStringList &items, QStringList &keys);

} // namespace Services

// The items and keys of a keyed combo.
struct CodeList
{
    QStringList items, keys;
    static CodeList fixed(const QStringList &items, const QStringList &keys) { return {items, keys}; }
    // The program's own words (UTF-8).
    static CodeList fixed(std::initializer_list<const char *> items, std::initializer_list<const char *> keys)
    {
        CodeList l;
        for (const char *i : items)
            l.items << QString::fromUtf8(i);
        for (const char *k : keys)
            l.keys << QString::fromUtf8(k);
        return l;
    }
};

// The code lists of the combos, by name; `first` (e.g. "전체") goes first
// with an empty key when it is not empty.
namespace CodeLists {
CodeList centers(const QString &first = {});
CodeList group(const QString &group, const QString &first = {});
// Positions of JIC (item JICNAME, key NO) in code order.
CodeList positions(const QString &first = {});
// The sales kinds of the context ("1.신규", ...; key the digit), and the same
// as totals ("0.전체매출" first with an empty key).
CodeList salesKinds();
CodeList salesKindTotals();
// An empty item, then the banks in use by name.
CodeList banks();
// Items and keys from the first two columns of a statement; an empty item first when asked.
CodeList fromQuery(const Connection &c, const QString &sql, bool blankFirst = false);
} // namespace CodeLists

// The look-ups. Each returns the key it settled on (empty when none) and
// fills AppContext().Lookup from the loaded row.
namespace Lookup {

enum class Kind { Address, Category, Member, Customer, Product, Style, Center };

struct Request
{
    Kind kind;
    QString text;                 // typed text: the picker's initial criterion
    QString center, member;       // customer look-up
    QString purpose, flags;       // product look-up
    QString group, product;       // style look-up
};

struct Choice
{
    bool chosen = false;
    QString key;                  // for styles: the style code
    QString name;                 // for styles: the style name
};

// The picker dialog of a kind is plugged in here (the lookup dialogs register
// themselves); without one a look-up that is not unique finds nothing.
using Picker = std::function<Choice(const Request &)>;
void setPicker(Kind kind, Picker picker);

QString FindAddress(const QString &text);
QString FindCategory(const QString &text);
QString FindMember(const QString &text);
QString FindCustomer(const QString &center, const QString &member, const QString &text);
QString FindProduct(const QString &purpose, const QString &flags, const QString &text);
QString FindCenter(const QString &text);
void FindStyle(const QString &group, const QString &product);

// The same look-ups handing back the row they settled on (the slots are
// filled as well); empty when none was chosen.
struct MemberRow
{
    QString no, name, idno, centerName, center;
};
std::optional<MemberRow> findMemberRow(const QString &text);
struct AddressRow
{
    QString sn, code, address, street;
};
std::optional<AddressRow> findAddressRow(const QString &text);

// Loaders: fill the slots from the row of a key; false when it does not exist.
bool LoadAddress(const QString &sn);
bool LoadCategory(const QString &code);
bool LoadMember(const QString &no);
bool LoadCustomer(const QString &no);
bool LoadProduct(const QString &code);
bool LoadCenter(const QString &code);

} // namespace Lookup
