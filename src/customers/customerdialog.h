#pragma once
#include "kit/screen.h"

class Form;
class QLabel;
class QPushButton;

// FRMACCT01A "고객등록": one customer.
class CustomerDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit CustomerDialog(QWidget *parent = nullptr);
    QString savedName() const override { return m_savedName; }
    Form *form() const { return m_form; }

    // The look-ups of the member in charge and of the address (F1, "찾기",
    // Enter with the typed text).
    void findMember(bool withText);
    void findAddress(bool withText);

protected:
    void clearInputs() override;
    QString proposeKey() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;
    void afterSaved() override;

private:
    QString value(const char *column) const;
    void set(const char *column, const QString &v);
    void focusFirst();

    Form *m_form;
    QLabel *m_audit1, *m_audit2;
    QPushButton *m_findP, *m_findAddr;
    Record m_record; // what the save writes (after the checks)
    QString m_saved, m_savedName;
};
