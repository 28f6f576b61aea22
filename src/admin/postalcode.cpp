#include "postalcode.h"

#include "kit/controls.h"
#include "core/cp949.h"
#include "kit/fieldnav.h"
#include "kit/msgbox.h"
#include "schema/schema.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVBoxLayout>

PostalCodeDialog::PostalCodeDialog(QWidget *parent)
    : EditDialog(QStringLiteral("FRMCDADDRA"), QStringLiteral("우편번호등록"), parent)
{
    auto *title = new TLabelEffect(this);
    setTitleLabel(title);
    edt_Code = Ui::named(new TMaskEditQel(this), "edt_Code");
    edt_Code->setMask(QStringLiteral("999-999"));
    auto edit = [this](const char *name) { return Ui::named(new TEditColor(this), name); };
    edt_Addr1 = edit("edt_Addr1");
    edt_Addr2 = edit("edt_Addr2");
    edt_Addr3 = edit("edt_Addr3");
    edt_Addr4 = edit("edt_Addr4");
    edt_Ddd = edit("edt_Ddd");
    auto *prev = Ui::button(this, "btn_Prev", QStringLiteral("이전(F5)"));
    auto *next = Ui::button(this, "btn_Next", QStringLiteral("다음(F6)"));
    auto *save = Ui::button(this, "btn_Save", QStringLiteral("저장(F2)"));
    auto *close = Ui::button(this, "btn_Close", QStringLiteral("닫기(ESC)"));
    setSaveButton(save);
    setNavigationButtons(prev, next);
    bindKey(Qt::Key_F2, save);
    bindKey(Qt::Key_F5, prev);
    bindKey(Qt::Key_F6, next);
    bindKey(Qt::Key_Escape, close);
    connect(save, &QPushButton::clicked, this, &EditDialog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("우편번호"), edt_Code);
    form->addRow(QStringLiteral("시.도"), edt_Addr1);
    form->addRow(QStringLiteral("시.군.구"), edt_Addr2);
    form->addRow(QStringLiteral("동.읍.면"), edt_Addr3);
    form->addRow(QStringLiteral("번지.호수"), edt_Addr4);
    form->addRow(QStringLiteral("지역번호"), edt_Ddd);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {prev, next, save, close})
        buttons->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(form);
    lay->addLayout(buttons);
    for (QWidget *w : {static_cast<QWidget *>(edt_Code), static_cast<QWidget *>(edt_Addr1), static_cast<QWidget *>(edt_Addr2),
                       static_cast<QWidget *>(edt_Addr3), static_cast<QWidget *>(edt_Addr4)}) {
        FieldNav::NextPos(w);
        FieldNav::NextReturn(w);
    }
    FieldNav::NextReturn(edt_Ddd, [save] { save->setFocus(); });
    resize(360, 300);
}

bool PostalCodeDialog::validate()
{
    auto refuse = [this](const QString &text, QWidget *field) {
        MsgBox::info(text, messageCaption());
        field->setFocus();
        return false;
    };
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    if (!edt_Code->displayText().contains(digit))
        return refuse(QStringLiteral("우편번호를 입력하세요."), edt_Code);
    if (edt_Addr1->text().isEmpty())
        return refuse(QStringLiteral("시도를 입력하세요."), edt_Addr1);
    if (edt_Addr2->text().isEmpty())
        return refuse(QStringLiteral("시군구를 입력하세요."), edt_Addr2);
    if (edt_Addr3->text().isEmpty())
        return refuse(QStringLiteral("읍면동을 입력하세요."), edt_Addr3);
    const QString addr = edt_Addr1->text() + QLatin1Char(' ') + edt_Addr2->text() + QLatin1Char(' ') + edt_Addr3->text();
    const QList<std::tuple<QString, QString, QString, QWidget *>> widths = {
        {QStringLiteral("시.도"), QStringLiteral("ADDR1"), edt_Addr1->text(), edt_Addr1},
        {QStringLiteral("시.군.구"), QStringLiteral("ADDR2"), edt_Addr2->text(), edt_Addr2},
        {QStringLiteral("동.읍.면"), QStringLiteral("ADDR3"), edt_Addr3->text(), edt_Addr3},
        {QStringLiteral("번지.호수"), QStringLiteral("ADDR4"), edt_Addr4->text(), edt_Addr4},
        {QStringLiteral("지역번호"), QStringLiteral("DDD"), edt_Ddd->text(), edt_Ddd},
        {QStringLiteral("주소"), QStringLiteral("ADDR"), addr, edt_Addr3}};
    for (const auto &[label, column, text, field] : widths) {
        const QString m = Cp949::fitMessage(label, text, Schema::width(QStringLiteral("ADDR"), column));
        if (!m.isEmpty())
            return refuse(m, field);
    }
    return true;
}

void PostalCodeDialog::writeRecord(Connection &c)
{
    const QString addr = edt_Addr1->text() + QLatin1Char(' ') + edt_Addr2->text() + QLatin1Char(' ') + edt_Addr3->text();
    // The new entry's key is read back, so the look-up can hand it on.
    const QVariant sn = c.scalar(QStringLiteral("INSERT INTO ADDR (CODE, ADDR, ADDR1, ADDR2, ADDR3, ADDR4, DDD, A_KEY) "
                                                "VALUES (:CODE, :ADDR, :ADDR1, :ADDR2, :ADDR3, :ADDR4, :DDD, :A_KEY) RETURNING SN"),
                                 {{QStringLiteral(":CODE"), edt_Code->displayText()}, {QStringLiteral(":ADDR"), addr}, {QStringLiteral(":ADDR1"), edt_Addr1->text()},
                                  {QStringLiteral(":ADDR2"), edt_Addr2->text()}, {QStringLiteral(":ADDR3"), edt_Addr3->text()}, {QStringLiteral(":ADDR4"), edt_Addr4->text()},
                                  {QStringLiteral(":DDD"), edt_Ddd->text()}, {QStringLiteral(":A_KEY"), 0}});
    setKey(sn.toString());
    m_savedCode = edt_Code->displayText();
    m_savedAddr = addr;
}
