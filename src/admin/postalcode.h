/*
 * Declares the dialog that only adds a postal code entry, so loadRecord refuses every key. After a
 * save it keeps the new SN, the code and the joined address for callers.
 */
#pragma once
#include "kit/screen.h"

class Form;

// FRMCDADDRA "우편번호등록": adds one entry to the postal code book.
class PostalCodeDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit PostalCodeDialog(QWidget *parent = nullptr);
    QString savedName() const override { return m_savedAddr; }
    QString savedCode() const { return m_savedCode; }
    Form *form() const { return m_form; }

protected:
    bool loadRecord(const QString &) override { return false; }
    bool validate() override;
    void writeRecord(Connection &c) override;
    void afterSaved() override;

private:
    Form *m_form;
    Record m_record;
    QString m_sn, m_savedCode, m_savedAddr;
};
