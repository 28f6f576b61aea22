#pragma once
#include "kit/screen.h"

class Form;
class QGroupBox;
class QLabel;
class QPushButton;

// FRMDIST01A "회원(HM)등록": one member.
class MemberDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit MemberDialog(QWidget *parent = nullptr);
    QString savedName() const override { return m_savedName; }
    Form *form() const { return m_form; }

    // Enter in the fields (also F1 / "찾기" for the look-ups).
    void findRecommender(bool openPicker);
    void checkResidentNo();
    void checkLoginId();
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

    Form *m_form;
    QLabel *m_deleted, *m_audit1, *m_audit2;
    QPushButton *m_findP, *m_findAddr;
    QGroupBox *m_business;
    Record m_record;          // what the save writes (after the checks)
    QString m_saved, m_savedName;
    bool m_withdrawn = false;
    // The resident number shown masked (no modify right on members): the
    // stored one stands in for it in every check and save.
    bool m_idMasked = false;
    QString m_storedIdNo;
    void showResidentNo(const QString &stored);
};
