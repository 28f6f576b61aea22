#pragma once
#include "kit/screen.h"

class TEditColor;
class TMaskEditQel;

// FRMCDADDRA "우편번호등록": adds one entry to the postal code book.
class PostalCodeDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit PostalCodeDialog(QWidget *parent = nullptr);
    QString savedName() const override { return m_savedAddr; }
    QString savedCode() const { return m_savedCode; }

    TMaskEditQel *edt_Code;
    TEditColor *edt_Addr1, *edt_Addr2, *edt_Addr3, *edt_Addr4, *edt_Ddd;

protected:
    bool loadRecord(const QString &) override { return false; }
    bool validate() override;
    void writeRecord(Connection &c) override;

private:
    QString m_savedCode, m_savedAddr;
};
