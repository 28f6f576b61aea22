#pragma once
#include "kit/screen.h"
#include "products/productlogic.h"

class DataGrid;
class Form;
class QLabel;
class QTabWidget;
class TComboBoxQel;

// One style slot of a product ("종류1설정", "종류2설정"): the kind, its values
// on the left, the values the product offers on the right.
class StyleSlotEditor : public QWidget
{
    Q_OBJECT
public:
    StyleSlotEditor(int slot, const QString &caption, QWidget *parent = nullptr);
    void fillKinds(const CodeList &kinds);
    // Shows a slot as loaded (the kind's values listed, the chosen ones right).
    void setSlot(const ProductLogic::StyleSlot &slot);
    ProductLogic::StyleSlot slot() const { return m_slot; }
    void clear();
    TComboBoxQel *kindCombo() const { return m_kind; }
    DataGrid *valuesGrid() const { return m_values; }
    DataGrid *chosenGrid() const { return m_chosen; }

    // ">": the selected values of the kind not chosen yet; "<": the focused chosen value.
    void addSelected();
    void removeFocused();

private:
    void kindChosen();
    void showValues(const QList<ProductLogic::StyleValue> &values);
    void showChosen();

    QString m_caption;
    ProductLogic::StyleSlot m_slot;
    TComboBoxQel *m_kind;
    DataGrid *m_values, *m_chosen;
    bool m_loading = false;
};

// FRMGOOD01A "상품등록": a product, its set composition and its two style slots.
class ProductDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit ProductDialog(QWidget *parent = nullptr);
    QString savedName() const override { return m_savedName; }
    Form *form() const { return m_form; }
    DataGrid *setGrid() const { return m_set; }

    // "단품추가" and "단품삭제" of the set composition.
    void addPart();
    void removePart();

protected:
    void clearInputs() override;
    QString proposeKey() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;
    void afterSaved() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void fillChoices();
    void findCategory();
    void findStockProduct(bool typed);
    void setFlagClicked();
    // The set rows as the logic sees them, and back.
    QList<ProductLogic::SetPart> parts() const;
    void showParts(const QList<ProductLogic::SetPart> &parts);
    void fillPart(int row, const ProductLogic::SetPart &part);
    void clearPart(int row);
    void partCodeTyped(int row);
    void searchPart(int row, const QString &text);
    int appendBlankPart();
    void renumber();

    Form *m_form;
    DataGrid *m_set;
    StyleSlotEditor *m_styles[2];
    QTabWidget *m_tabs;
    QLabel *m_audit1, *m_audit2;
    ProductLogic::Product m_product;
    QString m_proposedKey;
    QString m_savedName;
};
