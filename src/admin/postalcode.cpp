/*
 * Builds the postal code entry dialog on a Form over PostalCodeLogic's fields and routes its save
 * through that logic. validate collects the record, writeRecord inserts it, and afterSaved keeps
 * the new key together with the code and the joined address for callers.
 */
#include "admin/postalcode.h"

#include "admin/postalcodelogic.h"
#include "kit/controls.h"
#include "kit/fieldnav.h"
#include "kit/form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

PostalCodeDialog::PostalCodeDialog(QWidget *parent)
    : EditDialog(QStringLiteral("FRMCDADDRA"), QStringLiteral("우편번호등록"), parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(QStringLiteral("L_Title"));
    setTitleLabel(title);
    m_form = new Form(this, PostalCodeLogic::fields(), messageCaption());
    m_form->add({FormField::masked(QStringLiteral("CODE"), QStringLiteral("edt_Code"), QStringLiteral("999-999")),
                 FormField::text(QStringLiteral("ADDR1"), QStringLiteral("edt_Addr1")),
                 FormField::text(QStringLiteral("ADDR2"), QStringLiteral("edt_Addr2")),
                 FormField::text(QStringLiteral("ADDR3"), QStringLiteral("edt_Addr3")),
                 FormField::text(QStringLiteral("ADDR4"), QStringLiteral("edt_Addr4")),
                 FormField::text(QStringLiteral("DDD"), QStringLiteral("edt_Ddd"))});
    for (const char *c : {"CODE", "ADDR1", "ADDR2", "ADDR3", "ADDR4", "DDD"})
        m_form->row({QString::fromLatin1(c)});
    QHBoxLayout *buttons = standardButtons();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(m_form->grid());
    lay->addLayout(buttons);
    // Enter moves from each field to the next one. From the last field, DDD, it puts the focus on
    // the save button.
    for (const char *c : {"CODE", "ADDR1", "ADDR2", "ADDR3", "ADDR4"})
        FieldNav::NextReturn(m_form->widgetOf(QString::fromLatin1(c)));
    QWidget *save = findChild<QPushButton *>(QStringLiteral("btn_Save"));
    FieldNav::NextReturn(m_form->widgetOf(QStringLiteral("DDD")), [save] { save->setFocus(); });
    resize(380, 300);
}

bool PostalCodeDialog::validate()
{
    m_record = m_form->collect();
    // check returns at most one failure, and the callback focuses the field of its column.
    return runChecks(PostalCodeLogic::check(m_record), [this](const QString &column) { m_form->focus(column); });
}

// Uses the record that validate collected, so validate has to run first.
void PostalCodeDialog::writeRecord(Connection &c) { m_sn = PostalCodeLogic::save(c, m_record); }

void PostalCodeDialog::afterSaved()
{
    // The new SN becomes the dialog's key.
    setKey(m_sn);
    m_savedCode = text(m_record, QStringLiteral("CODE"));
    m_savedAddr = PostalCodeLogic::address(m_record);
}
