#pragma once
#include "kit/datagrid.h"
#include "kit/screen.h"
#include "sales/document.h"

#include <QGroupBox>
#include <QObject>
#include <functional>

class FieldSet;
class Form;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;
class TComboBoxQel;
class TLabelEffect;
class TNumEdit;

// The line grid of a document dialog (sale or center order) with its
// commands: 상품추가/상품삭제, the product typed or looked up, styles, the
// line's own address and price, the lock of a moved line, F1/Space/Delete
// and double clicks in the grid. The dialog gives what differs: the
// product look-up's purpose and filter, the tier and center lines are
// priced for, the columns and which commands it offers.
class DocumentLines : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString purpose;                     // the product look-up's purpose ("판매", "주문")
        std::function<QString()> flags;      // its filter flags (may be empty)
        std::function<QString()> tier;       // 결재유형 key
        std::function<QString()> center;     // the center's own prices (may be empty)
        bool addressCommand = true;          // 배송지변경
        bool priceCommand = true;            // 단가변경
    };
    DocumentLines(const Document::Kind &kind, const QString &caption, Options options, const QList<GridColumn> &columns, QWidget *owner);

    DataGrid *grid() const { return m_grid; }
    Document::LinesModel *model() const { return m_model; }
    QHBoxLayout *buttons() const { return m_buttons; }
    bool locked(int row) const { return m_model->locked(row); }

    void setLines(const QList<Document::Line> &lines);
    void addLine();
    void removeLine();
    void changeAddress();
    void changePrice();
    void pickStyle(int group);
    // Every line with a product priced again at the current tier.
    void reprice();

signals:
    // Lines, quantities or prices changed: the totals are due.
    void changed();
    // A product was put on a line.
    void productChosen();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void pickProduct(int row, const QString &typed);
    void codeTyped(int row);

    const Document::Kind &m_kind;
    QString m_caption;
    Options m_options;
    DataGrid *m_grid;
    Document::LinesModel *m_model;
    QHBoxLayout *m_buttons;
    QWidget *m_owner;
};

// The totals block of a document dialog: 판매액, PV, BV, 택배비 (the only
// one typed), 현금결재, 통장결재, 카드결재, 총결재액, 잔액.
class DocumentTotals : public QGroupBox
{
    Q_OBJECT
public:
    explicit DocumentTotals(QWidget *parent);
    TNumEdit *fee() const { return m_fee; }
    void show(const Document::Totals &t);

private:
    TNumEdit *m_amount, *m_pv, *m_bv, *m_fee, *m_cash, *m_bank, *m_card, *m_paid, *m_rest;
};

// What the dialogs of a sale and of a center order share around their own
// fields: the title, the form, the totals, the 입금유무 and 승인여부 states,
// the stamps of who registered and changed the document, the line grid,
// showing a loaded document, the postal search of the delivery block, and
// what follows the commit (the server's procedures; a failure there turns
// the dialog to changing the stored document, never adding it twice).
class DocumentDialog : public EditDialog
{
    Q_OBJECT
public:
    DocumentDialog(const QString &windowName, const QString &caption, const Document::Kind &kind, const FieldSet &fields,
                   QWidget *parent = nullptr);
    QString savedName() const override { return m_savedNo; }
    Form *form() const { return m_form; }
    DocumentLines *lines() const { return m_doc; }
    DataGrid *linesGrid() const { return m_doc->grid(); }

protected:
    // The line grid, once the fields it reads exist.
    void setLines(const DocumentLines::Options &options, const QList<GridColumn> &columns);
    // The two states in the next row of a grid layout, 승인여부 first or not.
    void addStates(QGridLayout *layout, bool approvalFirst);
    // The standard buttons with the stamps before them.
    QHBoxLayout *documentButtons();
    // 찾기 beside 우편번호, F1/Enter on 주소(동) and F1 on 우편번호.
    void wirePostalSearch(QPushButton *find);
    void findAddress(bool withText);
    // A new document's empty parts.
    void clearDocument();
    // A loaded document on screen; false (said) when there is none.
    bool showDocument(const QString &key, const Record &header, double deliveryFee, const QList<Document::Line> &lines);
    // 입금유무 from a balance.
    void showBalance(double rest);

    // After the commit, in transactions of their own: the result code.
    virtual int runProcedures(Connection &c) = 0;
    virtual bool isStored(const Connection &c, const QString &no) const = 0;
    bool afterCommit() override;
    bool storedDespiteFailure() override;
    void afterSaved() override;
    QString savedMessage() const override;

    const Document::Kind &m_kind;
    TLabelEffect *m_titleLabel;
    Form *m_form;
    DocumentLines *m_doc = nullptr;
    DocumentTotals *m_totals;
    TNumEdit *m_fee;
    TComboBoxQel *m_outStatus, *m_use;
    QLabel *m_audit1, *m_audit2;
    QString m_savedNo;
};
